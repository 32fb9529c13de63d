// The runner's, the exam chrome's, the practice pace's and the feedback form's
// own texts in Indonesian (terms as in dictionaries/id.ts).
import { ENGLISH_NAMES } from "../../countdown/venueDirectory";
import type { ScreenTexts } from "./screenTexts";

const id: ScreenTexts = {
  runner: {
    clearMockRecord: "Hapus riwayat simulasi",
    closeOverview: "Tutup",
    confirmPickResetTitle: "Atur ulang soal yang dipilih?",
    confirmPickResetBody: "{count} soal yang dipilih kembali belum dijawab (kecepatan rata-rata dan tanda simpan tetap). Tidak bisa dibatalkan.",
    digitsOnlyHint: "Masukkan angka setengah lebar saja.",
    directReturn: "Keluar sekarang",
    exitResetMode: "Batalkan pilihan",
    helpExamReview1:
      "Tekan Simpan di bawah untuk menyimpan soal (lipatan sudut kuning pada nomor soal), atau buka Semua soal untuk menyaring per topik, soal salah, atau soal tersimpan.",
    helpExamReview2: "Saat meninjau simulasi, audio bisa diputar ulang kapan saja, pembahasan dan buku ajar bisa dibaca, dan seluruh riwayat simulasi bisa dihapus.",
    helpPracticeTip: "Tekan Simpan di bawah untuk menyimpan soal ini, atau buka Semua soal untuk pindah per topik atau melihat soal salah dan tersimpan saja.",
    menuShort: "Menu",
    noWrongOrFavInSection: "Belum ada soal salah atau tersimpan di topik ini.",
    onlyWrongOrFav: "Salah & tersimpan saja",
    pickReset: "Pilih untuk diatur ulang",
    questionOverviewBtn: "Semua soal",
    resetPickedBtn: "Atur ulang pilihan",
    resetThisQuestion: "Atur ulang soal",
    submitShort: "Kirim",
    submittedTag: "Terkirim",
    switchSection: "Topik",
    zoomImageBtn: "Perbesar gambar",
  },
  chromeMode: {
    toggleLabel: "Bahasa navigasi simulasi",
    strictLabel: "Bahasa Inggris resmi (mode ujian)",
    bilingualLabel: "Bahasa Inggris + petunjuk bahasa ibu",
    midExamLockedNote:
      "Bahasa ujian tidak bisa diganti selama simulasi Prometric. Tombol navigasi dan kotak konfirmasi tetap dalam bahasa Inggris resmi.",
    preExamChromeNotice:
      "Simulasi mengikuti pengaturan dua lapis bahasa Prometric: isi soal memakai bahasa ujian yang dipilih, sedangkan tombol navigasi dan konfirmasi memakai bahasa Inggris resmi (bahasa tidak bisa diganti di tengah ujian).",
    exitExamHint:
      "Keluar dengan sengaja mengakhiri percobaan ini tanpa nilai dan mencatat paket sebagai dibatalkan; hanya penutupan yang tidak disengaja yang bisa dilanjutkan.",
    discardInterruptedMock: "Buang",
  },
  hints: {
    stageTransition: "Tahap berikutnya: soal keahlian (bagian 1–2). Bilah kemajuan di kiri akan berganti ke keahlian 1–2.",
    listeningNoBack: "Di bagian menyimak ini Anda tidak bisa kembali ke soal sebelumnya dan tidak bisa menandai soal.",
    singleSection: "Sebelum mengirim, Anda bebas meninjau dan mengubah jawaban di seluruh ujian. Nilai dan pembahasan muncul setelah dikirim.",
    plays: "Audio tiap soal bisa diputar paling banyak {n} kali. Bagian yang sudah selesai tidak bisa dibuka lagi. Nilai dan pembahasan muncul setelah dikirim.",
  },
  pace: {
    idleTitle: "Masih di sana?",
    idleActivePrompt: "Tidak ada aktivitas lebih dari 30 detik. Jika masih berpikir, tekan Saya di sini dalam 5 detik.",
    imHereBtn: "Saya di sini",
    idleExpiredBody: "Tidak ada tanggapan lebih dari 5 detik — waktu soal ini dihitung 5 detik. Tekan Saya di sini untuk lanjut dari detik ke-6.",
    secPerQuestion: "{n} dtk / soal",
  },
  feedback: {
    feedbackBtn: "Masukan",
    feedbackTitle: "Kirim masukan",
    feedbackSubtitle: "Menemukan soal yang salah, terjemahan yang keliru, atau punya ide untuk aplikasi? Beri tahu kami.",
    closeLabel: "Tutup",
    nameLabel: "Nama Anda",
    namePlaceholder: "Kami memanggil Anda siapa?",
    emailLabel: "Email Anda",
    emailPlaceholder: "Email untuk balasan",
    topicLabel: "Jenis masukan",
    topics: { question: "Masukan soal atau buku ajar", other: "Masukan lain" },
    msgLabel: "Pesan",
    msgPlaceholder: "Tulis nomor soal, rincian masalah, atau saran...",
    attachLabel: "Lampiran (opsional · gambar / PDF, maks. 3)",
    pickFiles: "Lampirkan foto atau file",
    removeFile: "Hapus",
    submitBtn: "Kirim masukan",
    sendingBtn: "Mengirim…",
    errInvalidName: "Masukkan nama Anda (maks. 80 karakter).",
    errInvalidEmail: "Masukkan alamat email yang benar untuk balasan.",
    errInvalidMsg: "Masukkan pesan Anda (maks. 3000 karakter).",
    errNetwork: "Belum bisa terkirim. Periksa koneksi lalu coba lagi.",
    errMaxFiles: "Lampiran paling banyak 3 file.",
    errUnsupportedFile: "Jenis file tidak didukung. Pilih gambar, PDF, TXT, atau dokumen Word.",
    errTooLarge: "File terlalu besar — tiap lampiran harus di bawah 700 KB.",
    errRate: "Terlalu banyak pesan barusan. Tunggu beberapa menit.",
    okTitle: "Masukan terkirim",
    okDesc: "Terima kasih! Kami akan membalas ke email Anda dalam 3 hari.",
    okDone: "Selesai",
  },
  // Place names of the venue directory, by Japanese name: the romanised ones but where the language has its own.
  places: {
    ...ENGLISH_NAMES,
    カンボジア: "Kamboja",
    フィリピン: "Filipina",
    ホーチミン: "Kota Ho Chi Minh",
  },
};

export default id;
