// The terms of service and privacy policy in Indonesian.
import type { TermsDocument } from "../termsDocuments";
import { TERMS_DATE, TERMS_VERSION } from "../consentKeys";

const id: TermsDocument = {
  version: TERMS_VERSION,
  date: TERMS_DATE,
  documentTitle: "Ketentuan Layanan & Kebijakan Privasi ZORVIK",
  versionLabel: `Versi ${TERMS_VERSION}`,
  updatedLabel: `Diperbarui: ${TERMS_DATE}`,
  preamble: [
    "Selamat datang di ZORVIK (selanjutnya disebut \"Aplikasi\"). Ketentuan ini adalah perjanjian antara Anda dan penyedia Aplikasi tentang pemasangan dan penggunaan Aplikasi beserta layanannya, serta menjelaskan cara Aplikasi menangani informasi Anda.",
    "Bacalah seluruh ketentuan sebelum memakai Aplikasi, terutama ketentuan yang membebaskan atau membatasi tanggung jawab. Dengan mencentang kotak dan melanjutkan, Anda menyatakan telah membaca, memahami, dan menerima seluruh ketentuan ini.",
  ],
  sections: [
    {
      id: "intro",
      heading: "Pasal 1. Ruang lingkup dan definisi",
      paragraphs: [
        "Ketentuan ini berlaku untuk aplikasi desktop ini serta paket soal, paket bahasa, buku ajar, dan konten lain yang diunduhnya.",
        "\"Paket soal\" adalah soal, pembahasan, audio, dan gambar yang diunduh Aplikasi untuk suatu ujian dan disimpan di komputer ini; \"riwayat belajar\" adalah jawaban, soal tersimpan, hasil simulasi ujian, dan pengaturan yang Anda buat di Aplikasi.",
      ],
    },
    {
      id: "service",
      heading: "Pasal 2. Layanan",
      paragraphs: ["Aplikasi menyediakan latihan, simulasi ujian berwaktu, pembahasan jawaban, statistik nilai, dan bacaan buku ajar untuk ujian keterampilan Pekerja Berketerampilan Spesifik (SSW) dan ujian JFT-Basic."],
      bullets: [
        "Setelah paket soal diunduh, latihan dan simulasi ujian bisa dipakai tanpa internet;",
        "Soal disusun dari bahan publik hanya untuk belajar dan bukan soal resmi dari lembaga penyelenggara ujian mana pun;",
        "Nilai simulasi dan hasil lulus hanya penilaian diri dan tidak menjamin apa pun tentang ujian yang sebenarnya.",
      ],
    },
    {
      id: "privacy",
      heading: "Pasal 3. Privasi dan data Anda",
      paragraphs: [
        "Riwayat belajar, jadwal ujian, nama, dan nomor peserta Anda hanya disimpan di data Aplikasi pada komputer ini dan tidak pernah diunggah oleh Aplikasi.",
        "Saat mengunduh paket soal, paket bahasa, font, dan buku ajar, atau saat mengecek pembaruan, Aplikasi mengirim permintaan yang diperlukan saja (seperti kode ujian, bahasa, dan versi), tanpa riwayat belajar Anda.",
        "Hanya saat Anda mengirim masukan, isi pesan, data kontak, dan gambar yang Anda pilih dikirim kepada kami, dan hanya dipakai untuk menangani masukan itu.",
      ],
    },
    {
      id: "conduct",
      heading: "Pasal 4. Aturan penggunaan",
      paragraphs: ["Gunakan Aplikasi secara sah dan wajar. Anda dilarang:"],
      bullets: [
        "merekayasa balik, membobol, mengambil isi secara massal, atau menyebarkan ulang Aplikasi atau paket soalnya;",
        "memakai konten Aplikasi untuk pelatihan komersial, dijual kembali, atau tujuan lain tanpa izin;",
        "mengganggu jalannya Aplikasi atau server di baliknya.",
      ],
    },
    {
      id: "ip",
      heading: "Pasal 5. Hak kekayaan intelektual",
      paragraphs: [
        "Aplikasi beserta soal, pembahasan, desain, dan susunannya milik penyedia atau pemegang hak masing-masing. Buku ajar resmi dan dokumen publik tetap milik pemiliknya; Aplikasi hanya memudahkan Anda membacanya.",
        "Aplikasi memakai komponen sumber terbuka yang disediakan dengan lisensinya masing-masing.",
      ],
    },
    {
      id: "backup",
      heading: "Pasal 6. Pembaruan paket dan cadangan",
      paragraphs: [
        "Setelah paket soal diperbarui, riwayat latihan soal yang berubah bisa diatur ulang agar sesuai dengan soal baru.",
        "Riwayat belajar hanya ada di komputer ini dan bisa hilang karena aplikasi dihapus, pindah komputer, atau kerusakan sistem. Ekspor cadangan secara rutin dari \"Cadangkan & pulihkan\" dan simpan baik-baik.",
      ],
    },
    {
      id: "disclaimer",
      heading: "Pasal 7. Penafian dan batas tanggung jawab",
      paragraphs: [
        "Aplikasi disediakan apa adanya. Kami berusaha agar isinya akurat, tetapi tidak menjamin isinya sama dengan ujian sebenarnya, atau bahwa layanan tidak pernah terputus atau bebas kesalahan.",
        "Sejauh diizinkan hukum, penyedia tidak bertanggung jawab atas hasil ujian, data yang hilang, atau kerugian tidak langsung lain akibat memakai atau tidak bisa memakai Aplikasi.",
      ],
    },
    {
      id: "notices",
      heading: "Pasal 8. Pemberitahuan dan perubahan",
      paragraphs: ["Ketentuan ini bisa berubah seiring perubahan Aplikasi. Setelah ada perubahan penting, Aplikasi menampilkan versi baru saat dibuka dan meminta persetujuan Anda lagi; jika tidak setuju, Anda boleh berhenti memakai Aplikasi."],
    },
    {
      id: "governing",
      heading: "Pasal 9. Hukum yang berlaku dan ketentuan umum",
      paragraphs: [
        "Ketentuan ini tunduk pada hukum tempat usaha penyedia. Jika ada sengketa, kedua pihak lebih dulu berusaha menyelesaikannya secara musyawarah.",
        "Jika ada ketentuan yang dinyatakan tidak sah, ketentuan lainnya tetap berlaku.",
      ],
    },
  ],
  checkboxTerms: "Saya telah membaca dan menyetujui Ketentuan Layanan & Kebijakan Privasi ZORVIK.",
  readStatusDone: "Sudah dibaca",
  readStatusReading: "Silakan baca sampai akhir",
  agreeHint: "Centang kotak persetujuan di atas",
  disagreeBtn: "Tolak & keluar",
  continueBtn: "Setuju & lanjutkan",
};

export default id;
