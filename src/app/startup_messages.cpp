/*
 * Chooses the language for start-up messages from the environment and supplies their texts from a
 * built-in table. The locale variables are gathered into a list of candidates in order of
 * preference, each is reduced to one of the table's language codes, and the first that has one
 * wins, with English as the last resort. The code then goes to the message functions, which look
 * up that language's row and pick the texts for the problem or for the wait. The two halves share
 * only the table, so a language added there is recognised and served without further changes,
 * unless its region matters.
 */
#include "app/startup_messages.h"

#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

namespace {

// One language's row of the table. The rows are filled by position, so the order of these fields
// is the order of the strings in every row: swapping two fields, or adding one in the middle,
// would silently show the wrong text, as all are plain strings. A row that is too short would
// leave null pointers at its end.
struct Texts {
  const char* failed_heading;
  // The texts here and in no_lock_advice speak of the data folder "below", so whoever shows them
  // needs to put the folder's path under them.
  const char* failed_advice;
  const char* running_heading;
  const char* running_advice;
  const char* no_lock_heading;
  const char* no_lock_advice;
  const char* wait_heading;
  const char* wait_advice;
  // A short label for giving up the wait, not a sentence like the advice.
  const char* wait_stop;
};

// The keys are the codes that ui_language_of answers and texts_for looks up. Keys and texts are
// string literals, so the views and pointers in the table stay valid throughout the run.
const std::map<std::string_view, Texts>& texts() {
  // Built on the first call and shared by later ones; the language guarantees that two threads
  // arriving together still build it once.
  static const std::map<std::string_view, Texts> table = {
      {"en",
       {"ZORVIK could not start",
        "Check that the data folder below exists and can be written to, then start ZORVIK again.",
        "ZORVIK is already open with this data folder",
        "Only one copy of ZORVIK can use a data folder at a time. Close the other copy (it may be open in "
        "another user session), then start ZORVIK again.",
        "ZORVIK cannot lock this data folder",
        "The disk that holds the data folder below (perhaps a network folder) does not let ZORVIK lock it, so ZORVIK "
        "cannot make sure that no other copy is using it. To keep your downloads and study record safe, ZORVIK did "
        "not open and nothing was changed. Ask whoever looks after this computer to allow file locks on this folder, "
        "then start ZORVIK again.",
        "ZORVIK is waiting for its data folder",
        "The ZORVIK that was open before is still closing or is not responding. This one opens by itself as soon as "
        "the data folder is free.",
        "Stop waiting"}},
      {"zh",
       {"ZORVIK 无法启动", "请确认下面的数据文件夹存在且可以写入，然后重新启动 ZORVIK。",
        "ZORVIK 已在使用此数据文件夹",
        "同一个数据文件夹一次只能由一个 ZORVIK 使用。请关闭另一个 ZORVIK（它可能在另一个用户会话中打开），"
        "然后重新启动 ZORVIK。",
        "ZORVIK 无法锁定此数据文件夹",
        "下面的数据文件夹所在的磁盘（可能是网络文件夹）不允许 ZORVIK 锁定它，因此 ZORVIK 无法确认没有另一个 ZORVIK "
        "正在使用它。为保护你的下载内容和学习记录，ZORVIK 没有打开，也没有做任何更改。请联系这台电脑的管理员，"
        "为此文件夹启用文件锁定，然后重新启动 ZORVIK。",
        "ZORVIK 正在等待数据文件夹",
        "之前打开的 ZORVIK 仍在关闭或没有响应。数据文件夹一空出来，ZORVIK 就会自动打开。",
        "停止等待"}},
      {"zh-TW",
       {"ZORVIK 無法啟動", "請確認下面的資料夾存在且可以寫入，然後重新啟動 ZORVIK。",
        "ZORVIK 已在使用此資料夾",
        "同一個資料夾一次只能由一個 ZORVIK 使用。請關閉另一個 ZORVIK（它可能在另一個使用者工作階段中開啟），"
        "然後重新啟動 ZORVIK。",
        "ZORVIK 無法鎖定此資料夾",
        "下面的資料夾所在的磁碟（可能是網路資料夾）不允許 ZORVIK 鎖定它，因此 ZORVIK 無法確認沒有另一個 ZORVIK "
        "正在使用它。為保護你的下載內容和學習紀錄，ZORVIK 沒有開啟，也沒有做任何變更。請聯絡這台電腦的管理員，"
        "為此資料夾啟用檔案鎖定，然後重新啟動 ZORVIK。",
        "ZORVIK 正在等待資料夾",
        "之前開啟的 ZORVIK 仍在關閉或沒有回應。資料夾一空出來，ZORVIK 就會自動開啟。",
        "停止等待"}},
      {"ja",
       {"ZORVIK を起動できませんでした",
        "下のデータフォルダーが存在し、書き込みできることを確かめてから、ZORVIK をもう一度起動してください。",
        "ZORVIK はこのデータフォルダーですでに開いています",
        "1 つのデータフォルダーを同時に使える ZORVIK は 1 つだけです。もう一方の ZORVIK"
        "（別のユーザーセッションで開いていることがあります）を閉じてから、もう一度起動してください。",
        "ZORVIK はこのデータフォルダーをロックできません",
        "下のデータフォルダーがあるディスク（ネットワークフォルダーの可能性があります）では ZORVIK がロックをかけられない"
        "ため、ほかの ZORVIK が使っていないことを確かめられません。ダウンロードした内容と学習記録を守るため、ZORVIK "
        "は開かず、何も変更していません。このコンピューターの管理者にこのフォルダーのファイルロックを有効にしてもらって"
        "から、ZORVIK をもう一度起動してください。",
        "ZORVIK はデータフォルダーが空くのを待っています",
        "前に開いていた ZORVIK がまだ終了中か、応答していません。データフォルダーが空きしだい、自動で開きます。",
        "待つのをやめる"}},
      {"id",
       {"ZORVIK tidak dapat dimulai",
        "Pastikan folder data di bawah ini ada dan dapat ditulisi, lalu jalankan ZORVIK lagi.",
        "ZORVIK sudah terbuka dengan folder data ini",
        "Satu folder data hanya dapat dipakai oleh satu ZORVIK pada satu waktu. Tutup ZORVIK yang lain "
        "(mungkin terbuka di sesi pengguna lain), lalu jalankan ZORVIK lagi.",
        "ZORVIK tidak dapat mengunci folder data ini",
        "Disk tempat folder data di bawah ini berada (mungkin folder jaringan) tidak mengizinkan ZORVIK menguncinya, "
        "sehingga ZORVIK tidak dapat memastikan bahwa tidak ada ZORVIK lain yang memakainya. Untuk menjaga unduhan dan "
        "catatan belajar Anda, ZORVIK tidak dibuka dan tidak ada yang diubah. Mintalah pengelola komputer ini untuk "
        "mengizinkan penguncian file pada folder ini, lalu jalankan ZORVIK lagi.",
        "ZORVIK sedang menunggu folder datanya",
        "ZORVIK yang terbuka sebelumnya masih ditutup atau tidak merespons. ZORVIK akan terbuka sendiri begitu folder "
        "data bebas.",
        "Berhenti menunggu"}},
      {"vi",
       {"Không thể khởi động ZORVIK",
        "Hãy kiểm tra thư mục dữ liệu bên dưới có tồn tại và ghi được, rồi khởi động lại ZORVIK.",
        "ZORVIK đang mở với thư mục dữ liệu này",
        "Mỗi lúc chỉ một ZORVIK được dùng một thư mục dữ liệu. Hãy đóng ZORVIK kia (có thể đang mở trong "
        "phiên người dùng khác), rồi khởi động lại ZORVIK.",
        "ZORVIK không thể khóa thư mục dữ liệu này",
        "Ổ đĩa chứa thư mục dữ liệu bên dưới (có thể là thư mục mạng) không cho ZORVIK khóa nó, nên ZORVIK không thể "
        "chắc rằng không có ZORVIK nào khác đang dùng nó. Để giữ an toàn cho nội dung đã tải và kết quả học của bạn, "
        "ZORVIK đã không mở và không thay đổi gì. Hãy nhờ người quản lý máy tính này cho phép khóa tệp trên thư mục "
        "này, rồi khởi động lại ZORVIK.",
        "ZORVIK đang chờ thư mục dữ liệu",
        "ZORVIK đã mở trước đó vẫn đang đóng hoặc không phản hồi. ZORVIK sẽ tự mở ngay khi thư mục dữ liệu được giải "
        "phóng.",
        "Ngừng chờ"}},
      {"th",
       {"ไม่สามารถเริ่ม ZORVIK ได้",
        "โปรดตรวจสอบว่าโฟลเดอร์ข้อมูลด้านล่างมีอยู่และเขียนได้ แล้วเปิด ZORVIK อีกครั้ง",
        "ZORVIK เปิดใช้โฟลเดอร์ข้อมูลนี้อยู่แล้ว",
        "โฟลเดอร์ข้อมูลหนึ่งใช้กับ ZORVIK ได้ครั้งละหนึ่งโปรแกรมเท่านั้น โปรดปิด ZORVIK อีกโปรแกรม "
        "(อาจเปิดอยู่ในเซสชันผู้ใช้อื่น) แล้วเปิด ZORVIK อีกครั้ง",
        "ZORVIK ล็อกโฟลเดอร์ข้อมูลนี้ไม่ได้",
        "ดิสก์ที่เก็บโฟลเดอร์ข้อมูลด้านล่าง (อาจเป็นโฟลเดอร์บนเครือข่าย) ไม่อนุญาตให้ ZORVIK ล็อกโฟลเดอร์ "
        "ZORVIK จึงตรวจสอบไม่ได้ว่าไม่มี ZORVIK อื่นกำลังใช้อยู่ เพื่อรักษาไฟล์ที่ดาวน์โหลดและบันทึกการเรียนของคุณ "
        "ZORVIK จึงไม่เปิดและไม่ได้เปลี่ยนแปลงสิ่งใด โปรดขอให้ผู้ดูแลคอมพิวเตอร์เครื่องนี้เปิดการล็อกไฟล์สำหรับโฟลเดอร์นี้ "
        "แล้วเปิด ZORVIK อีกครั้ง",
        "ZORVIK กำลังรอโฟลเดอร์ข้อมูล",
        "ZORVIK ที่เปิดไว้ก่อนหน้านี้ยังปิดไม่เสร็จหรือไม่ตอบสนอง ZORVIK จะเปิดเองทันทีที่โฟลเดอร์ข้อมูลว่าง",
        "หยุดรอ"}},
      {"lo",
       {"ບໍ່ສາມາດເປີດ ZORVIK ໄດ້",
        "ກະລຸນາກວດເບິ່ງວ່າໂຟນເດີຂໍ້ມູນລຸ່ມນີ້ມີຢູ່ ແລະ ຂຽນໄດ້, ແລ້ວເປີດ ZORVIK ອີກຄັ້ງ.",
        "ZORVIK ເປີດໃຊ້ໂຟນເດີຂໍ້ມູນນີ້ຢູ່ແລ້ວ",
        "ໂຟນເດີຂໍ້ມູນໜຶ່ງໃຊ້ກັບ ZORVIK ໄດ້ເທື່ອລະໂປຣແກຣມດຽວ. ກະລຸນາປິດ ZORVIK ອີກໂປຣແກຣມ "
        "(ອາດເປີດຢູ່ໃນເຊດຊັນຜູ້ໃຊ້ອື່ນ), ແລ້ວເປີດ ZORVIK ອີກຄັ້ງ.",
        "ZORVIK ລັອກໂຟນເດີຂໍ້ມູນນີ້ບໍ່ໄດ້",
        "ດິສກ໌ທີ່ເກັບໂຟນເດີຂໍ້ມູນລຸ່ມນີ້ (ອາດເປັນໂຟນເດີໃນເຄືອຂ່າຍ) ບໍ່ອະນຸຍາດໃຫ້ ZORVIK ລັອກມັນ, ສະນັ້ນ ZORVIK "
        "ຈຶ່ງກວດບໍ່ໄດ້ວ່າບໍ່ມີ ZORVIK ອື່ນກຳລັງໃຊ້ມັນຢູ່. ເພື່ອຮັກສາໄຟລ໌ທີ່ດາວໂຫຼດ ແລະ ບັນທຶກການຮຽນຂອງທ່ານ, "
        "ZORVIK ຈຶ່ງບໍ່ເປີດ ແລະ ບໍ່ໄດ້ປ່ຽນແປງຫຍັງ. ກະລຸນາຂໍໃຫ້ຜູ້ດູແລຄອມພິວເຕີເຄື່ອງນີ້ເປີດການລັອກໄຟລ໌ສຳລັບໂຟນເດີນີ້, "
        "ແລ້ວເປີດ ZORVIK ອີກຄັ້ງ.",
        "ZORVIK ກຳລັງລໍຖ້າໂຟນເດີຂໍ້ມູນ",
        "ZORVIK ທີ່ເປີດໄວ້ກ່ອນໜ້ານີ້ຍັງປິດບໍ່ແລ້ວ ຫຼື ບໍ່ຕອບສະໜອງ. ZORVIK ຈະເປີດເອງທັນທີທີ່ໂຟນເດີຂໍ້ມູນຫວ່າງ.",
        "ຢຸດລໍຖ້າ"}},
      {"my",
       {"ZORVIK ကို ဖွင့်၍ မရပါ",
        "အောက်ပါ ဒေတာဖိုင်တွဲ ရှိပြီး ရေးသားနိုင်ကြောင်း စစ်ဆေးပြီးနောက် ZORVIK ကို ပြန်ဖွင့်ပါ။",
        "ZORVIK ကို ဤဒေတာဖိုင်တွဲဖြင့် ဖွင့်ထားပြီး ဖြစ်သည်",
        "ဒေတာဖိုင်တွဲတစ်ခုကို တစ်ကြိမ်လျှင် ZORVIK တစ်ခုသာ အသုံးပြုနိုင်ပါသည်။ အခြား ZORVIK ကို "
        "(အခြားအသုံးပြုသူ ဆက်ရှင်တွင် ဖွင့်ထားနိုင်သည်) ပိတ်ပြီး ZORVIK ကို ပြန်ဖွင့်ပါ။",
        "ZORVIK သည် ဤဒေတာဖိုင်တွဲကို လော့ခ်ချ၍ မရပါ",
        "အောက်ပါ ဒေတာဖိုင်တွဲ ရှိသော ဒစ်ခ် (ကွန်ရက်ဖိုင်တွဲ ဖြစ်နိုင်သည်) က ZORVIK ကို လော့ခ်ချခွင့် မပြုသောကြောင့် "
        "အခြား ZORVIK က အသုံးပြုနေခြင်း မရှိကြောင်း ZORVIK က သေချာအောင် မစစ်နိုင်ပါ။ သင်၏ ဒေါင်းလုဒ်များနှင့် "
        "လေ့လာမှုမှတ်တမ်းကို ကာကွယ်ရန် ZORVIK ကို မဖွင့်ဘဲ ဘာမျှ မပြောင်းလဲထားပါ။ ဤကွန်ပျူတာကို စီမံသူအား "
        "ဤဖိုင်တွဲအတွက် ဖိုင်လော့ခ်ချခြင်းကို ခွင့်ပြုပေးရန် တောင်းဆိုပြီး ZORVIK ကို ပြန်ဖွင့်ပါ။",
        "ZORVIK သည် ၎င်း၏ ဒေတာဖိုင်တွဲကို စောင့်နေသည်",
        "ယခင်က ဖွင့်ထားသော ZORVIK သည် ပိတ်နေဆဲ သို့မဟုတ် တုံ့ပြန်မှု မရှိပါ။ ဒေတာဖိုင်တွဲ လွတ်သည်နှင့် ZORVIK "
        "သည် အလိုအလျောက် ပွင့်လာပါမည်။",
        "စောင့်ခြင်းကို ရပ်ရန်"}},
      {"km",
       {"មិនអាចបើក ZORVIK បានទេ",
        "សូមពិនិត្យថាថតទិន្នន័យខាងក្រោមមាន ហើយអាចសរសេរបាន រួចបើក ZORVIK ម្តងទៀត។",
        "ZORVIK កំពុងបើកជាមួយថតទិន្នន័យនេះរួចហើយ",
        "ថតទិន្នន័យមួយអាចប្រើដោយ ZORVIK តែមួយក្នុងពេលតែមួយ។ សូមបិទ ZORVIK មួយទៀត "
        "(វាអាចបើកនៅក្នុងវគ្គអ្នកប្រើផ្សេង) រួចបើក ZORVIK ម្តងទៀត។",
        "ZORVIK មិនអាចចាក់សោថតទិន្នន័យនេះបានទេ",
        "ឌីសដែលផ្ទុកថតទិន្នន័យខាងក្រោម (ប្រហែលជាថតលើបណ្តាញ) មិនអនុញ្ញាតឱ្យ ZORVIK ចាក់សោវាទេ ដូច្នេះ ZORVIK "
        "មិនអាចប្រាកដថាគ្មាន ZORVIK ផ្សេងទៀតកំពុងប្រើវាទេ។ ដើម្បីការពារឯកសារដែលបានទាញយក និងកំណត់ត្រាសិក្សារបស់អ្នក "
        "ZORVIK មិនបានបើកទេ ហើយគ្មានអ្វីត្រូវបានផ្លាស់ប្តូរទេ។ សូមស្នើអ្នកគ្រប់គ្រងកុំព្យូទ័រនេះឱ្យអនុញ្ញាតការចាក់សោឯកសារលើថតនេះ "
        "រួចបើក ZORVIK ម្តងទៀត។",
        "ZORVIK កំពុងរង់ចាំថតទិន្នន័យរបស់វា",
        "ZORVIK ដែលបានបើកពីមុននៅតែកំពុងបិទ ឬមិនឆ្លើយតប។ ZORVIK នឹងបើកដោយខ្លួនឯង ភ្លាមៗពេលថតទិន្នន័យទំនេរ។",
        "ឈប់រង់ចាំ"}},
      {"mn",
       {"ZORVIK-г эхлүүлж чадсангүй",
        "Доорх өгөгдлийн хавтас байгаа бөгөөд бичих боломжтой эсэхийг шалгаад ZORVIK-г дахин эхлүүлнэ үү.",
        "ZORVIK энэ өгөгдлийн хавтсаар аль хэдийн нээлттэй байна",
        "Нэг өгөгдлийн хавтсыг нэг удаад зөвхөн нэг ZORVIK ашиглана. Нөгөө ZORVIK-г хаагаад "
        "(өөр хэрэглэгчийн сешнд нээлттэй байж болно) ZORVIK-г дахин эхлүүлнэ үү.",
        "ZORVIK энэ өгөгдлийн хавтсыг түгжиж чадсангүй",
        "Доорх өгөгдлийн хавтас байрлах диск (сүлжээний хавтас байж магадгүй) ZORVIK-д түгжих боломж олгохгүй байгаа "
        "тул өөр ZORVIK үүнийг ашиглаагүй эсэхийг ZORVIK шалгаж чадахгүй. Таны татаж авсан файл болон суралцах "
        "бүртгэлийг хамгаалахын тулд ZORVIK нээгдээгүй бөгөөд юу ч өөрчлөгдөөгүй. Энэ компьютерийг хариуцагчаас энэ "
        "хавтсанд файл түгжихийг зөвшөөрөхийг хүсээд ZORVIK-г дахин эхлүүлнэ үү.",
        "ZORVIK өгөгдлийн хавтсаа хүлээж байна",
        "Өмнө нээлттэй байсан ZORVIK хаагдаж байгаа эсвэл хариу өгөхгүй байна. Өгөгдлийн хавтас чөлөөлөгдмөгц "
        "ZORVIK автоматаар нээгдэнэ.",
        "Хүлээхээ болих"}},
  };
  return table;
}

// "zh_TW.UTF-8" -> the page's code, or "" when the page has no such language.
std::string ui_language_of(std::string_view locale) {
  // Drops the encoding and the modifier, whichever comes first: "zh_TW.UTF-8" becomes "zh_TW" and
  // "ca_ES@euro" becomes "ca_ES". With neither present, find_first_of gives npos and the whole
  // text stays.
  locale = locale.substr(0, locale.find_first_of(".@"));
  // Tested after the cut, so "C.UTF-8" counts as "C" too. These names carry no language; the empty
  // answer lets the caller try its next candidate. An empty piece of the LANGUAGE list ends here
  // as well.
  if (locale.empty() || locale == "C" || locale == "POSIX") return "";
  // Both separators are accepted, the "_" of locale names and the "-" of language tags.
  const std::string_view language = locale.substr(0, locale.find_first_of("_-"));
  // The size test guards the substr: for plain "ja" the start would be 3 in a text of length 2,
  // which throws out_of_range. For "ja_JP" the language is "ja" and the region starts at 3, giving
  // "JP".
  const std::string_view region = language.size() < locale.size() ? locale.substr(language.size() + 1) : "";
  if (language == "zh") {
    // Chinese is the one language whose region decides the row: "zh_HK" gives "zh-TW", while
    // "zh_CN", "zh_SG" and bare "zh" give "zh". Both answers must exist as keys in the table,
    // since they are returned without a lookup.
    return region == "TW" || region == "HK" || region == "MO" || region == "Hant" ? "zh-TW" : "zh";
  }
  // For the other languages the region is dropped: "vi_VN" gives "vi". "fr_FR" gives "", as the
  // table has no "fr".
  if (texts().count(language)) return std::string(language);
  return "";
}

}  // namespace

// Collects the candidates first and judges them afterwards, so that an unsupported language early
// in the list does not hide a supported one later. The variables are read through `env`, which
// lets a caller supply values without touching the process environment.
std::string startup_language(const std::function<std::optional<std::string>(const char* name)>& env) {
  std::vector<std::string> wanted;
  // LANGUAGE holds a colon-separated list of languages, the preferred one first, and goes ahead of
  // the locale variables below.
  if (auto list = env("LANGUAGE")) {
    size_t start = 0;
    // With "<=" the piece after the last colon is taken too, even when empty. For "ja:en" the
    // first round finds the colon at 2, adds "ja" and moves start to 3; the second finds none,
    // adds "en" up to 5 and moves start to 6, past the size, which ends the loop.
    while (start <= list->size()) {
      const size_t colon = list->find(':', start);
      const size_t end = colon == std::string::npos ? list->size() : colon;
      wanted.push_back(list->substr(start, end - start));
      start = end + 1;
    }
  }
  // The order is the usual precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG. A
  // variable set to an empty text counts as not set.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (auto value = env(name); value && !value->empty()) {
      wanted.push_back(*value);
      // Because of this, LC_ALL=fr_FR with LANG=ja_JP gives English rather than Japanese: only
      // "fr_FR" becomes a candidate.
      break;  // the first one set decides, as for every other program
    }
  }
  for (const auto& locale : wanted) {
    // LANGUAGE="fr:vi_VN" answers "vi": "fr" yields "" and is passed over.
    if (auto code = ui_language_of(locale); !code.empty()) return code;
  }
  return "en";
}

std::string startup_language() {
  return startup_language([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    // Building a std::string from a null pointer is undefined, so an unset variable is told apart
    // first.
    if (!value) return std::nullopt;
    // Returned as a copy, because a later change to the environment may invalidate getenv's
    // pointer.
    return std::string(value);
  });
}

namespace {

// Expects a code from the table, not a locale: "ja" finds Japanese, but "ja_JP" falls back to
// English. The reference points into the static table, so callers may hold on to it.
const Texts& texts_for(const std::string& language) {
  auto it = texts().find(language);
  // at() throws for a missing key, so the "en" row must stay in the table: it is the fallback for
  // every unknown code.
  return it != texts().end() ? it->second : texts().at("en");
}

}  // namespace

StartupMessage startup_message(const std::string& language, StartupProblem problem) {
  const Texts& t = texts_for(language);
  switch (problem) {
    case StartupProblem::AlreadyRunning:
      return {t.running_heading, t.running_advice};
    case StartupProblem::NoLock:
      return {t.no_lock_heading, t.no_lock_advice};
    // Leaves the switch for the return below, which also serves any value outside the named cases,
    // so the function answers on every path.
    case StartupProblem::Failed:
      break;
  }
  return {t.failed_heading, t.failed_advice};
}

// Kept apart from startup_message because a wait is not a failure: it needs a third text, the
// label for stopping, and no problem to choose by.
StartupWaitMessage startup_wait_message(const std::string& language) {
  const Texts& t = texts_for(language);
  return {t.wait_heading, t.wait_advice, t.wait_stop};
}
