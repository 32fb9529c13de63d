#include "app/startup_messages.h"

#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

namespace {

struct Texts {
  const char* failed_heading;
  const char* failed_advice;
  const char* running_heading;
  const char* running_advice;
};

const std::map<std::string_view, Texts>& texts() {
  static const std::map<std::string_view, Texts> table = {
      {"en",
       {"ZORVIK could not start",
        "Check that the data folder below exists and can be written to, then start ZORVIK again.",
        "ZORVIK is already open with this data folder",
        "Only one copy of ZORVIK can use a data folder at a time. Close the other copy (it may be open in "
        "another user session), then start ZORVIK again."}},
      {"zh",
       {"ZORVIK 无法启动", "请确认下面的数据文件夹存在且可以写入，然后重新启动 ZORVIK。",
        "ZORVIK 已在使用此数据文件夹",
        "同一个数据文件夹一次只能由一个 ZORVIK 使用。请关闭另一个 ZORVIK（它可能在另一个用户会话中打开），"
        "然后重新启动 ZORVIK。"}},
      {"zh-TW",
       {"ZORVIK 無法啟動", "請確認下面的資料夾存在且可以寫入，然後重新啟動 ZORVIK。",
        "ZORVIK 已在使用此資料夾",
        "同一個資料夾一次只能由一個 ZORVIK 使用。請關閉另一個 ZORVIK（它可能在另一個使用者工作階段中開啟），"
        "然後重新啟動 ZORVIK。"}},
      {"ja",
       {"ZORVIK を起動できませんでした",
        "下のデータフォルダーが存在し、書き込みできることを確かめてから、ZORVIK をもう一度起動してください。",
        "ZORVIK はこのデータフォルダーですでに開いています",
        "1 つのデータフォルダーを同時に使える ZORVIK は 1 つだけです。もう一方の ZORVIK"
        "（別のユーザーセッションで開いていることがあります）を閉じてから、もう一度起動してください。"}},
      {"id",
       {"ZORVIK tidak dapat dimulai",
        "Pastikan folder data di bawah ini ada dan dapat ditulisi, lalu jalankan ZORVIK lagi.",
        "ZORVIK sudah terbuka dengan folder data ini",
        "Satu folder data hanya dapat dipakai oleh satu ZORVIK pada satu waktu. Tutup ZORVIK yang lain "
        "(mungkin terbuka di sesi pengguna lain), lalu jalankan ZORVIK lagi."}},
      {"vi",
       {"Không thể khởi động ZORVIK",
        "Hãy kiểm tra thư mục dữ liệu bên dưới có tồn tại và ghi được, rồi khởi động lại ZORVIK.",
        "ZORVIK đang mở với thư mục dữ liệu này",
        "Mỗi lúc chỉ một ZORVIK được dùng một thư mục dữ liệu. Hãy đóng ZORVIK kia (có thể đang mở trong "
        "phiên người dùng khác), rồi khởi động lại ZORVIK."}},
      {"th",
       {"ไม่สามารถเริ่ม ZORVIK ได้",
        "โปรดตรวจสอบว่าโฟลเดอร์ข้อมูลด้านล่างมีอยู่และเขียนได้ แล้วเปิด ZORVIK อีกครั้ง",
        "ZORVIK เปิดใช้โฟลเดอร์ข้อมูลนี้อยู่แล้ว",
        "โฟลเดอร์ข้อมูลหนึ่งใช้กับ ZORVIK ได้ครั้งละหนึ่งโปรแกรมเท่านั้น โปรดปิด ZORVIK อีกโปรแกรม "
        "(อาจเปิดอยู่ในเซสชันผู้ใช้อื่น) แล้วเปิด ZORVIK อีกครั้ง"}},
      {"lo",
       {"ບໍ່ສາມາດເປີດ ZORVIK ໄດ້",
        "ກະລຸນາກວດເບິ່ງວ່າໂຟນເດີຂໍ້ມູນລຸ່ມນີ້ມີຢູ່ ແລະ ຂຽນໄດ້, ແລ້ວເປີດ ZORVIK ອີກຄັ້ງ.",
        "ZORVIK ເປີດໃຊ້ໂຟນເດີຂໍ້ມູນນີ້ຢູ່ແລ້ວ",
        "ໂຟນເດີຂໍ້ມູນໜຶ່ງໃຊ້ກັບ ZORVIK ໄດ້ເທື່ອລະໂປຣແກຣມດຽວ. ກະລຸນາປິດ ZORVIK ອີກໂປຣແກຣມ "
        "(ອາດເປີດຢູ່ໃນເຊດຊັນຜູ້ໃຊ້ອື່ນ), ແລ້ວເປີດ ZORVIK ອີກຄັ້ງ."}},
      {"my",
       {"ZORVIK ကို ဖွင့်၍ မရပါ",
        "အောက်ပါ ဒေတာဖိုင်တွဲ ရှိပြီး ရေးသားနိုင်ကြောင်း စစ်ဆေးပြီးနောက် ZORVIK ကို ပြန်ဖွင့်ပါ။",
        "ZORVIK ကို ဤဒေတာဖိုင်တွဲဖြင့် ဖွင့်ထားပြီး ဖြစ်သည်",
        "ဒေတာဖိုင်တွဲတစ်ခုကို တစ်ကြိမ်လျှင် ZORVIK တစ်ခုသာ အသုံးပြုနိုင်ပါသည်။ အခြား ZORVIK ကို "
        "(အခြားအသုံးပြုသူ ဆက်ရှင်တွင် ဖွင့်ထားနိုင်သည်) ပိတ်ပြီး ZORVIK ကို ပြန်ဖွင့်ပါ။"}},
      {"km",
       {"មិនអាចបើក ZORVIK បានទេ",
        "សូមពិនិត្យថាថតទិន្នន័យខាងក្រោមមាន ហើយអាចសរសេរបាន រួចបើក ZORVIK ម្តងទៀត។",
        "ZORVIK កំពុងបើកជាមួយថតទិន្នន័យនេះរួចហើយ",
        "ថតទិន្នន័យមួយអាចប្រើដោយ ZORVIK តែមួយក្នុងពេលតែមួយ។ សូមបិទ ZORVIK មួយទៀត "
        "(វាអាចបើកនៅក្នុងវគ្គអ្នកប្រើផ្សេង) រួចបើក ZORVIK ម្តងទៀត។"}},
      {"mn",
       {"ZORVIK-г эхлүүлж чадсангүй",
        "Доорх өгөгдлийн хавтас байгаа бөгөөд бичих боломжтой эсэхийг шалгаад ZORVIK-г дахин эхлүүлнэ үү.",
        "ZORVIK энэ өгөгдлийн хавтсаар аль хэдийн нээлттэй байна",
        "Нэг өгөгдлийн хавтсыг нэг удаад зөвхөн нэг ZORVIK ашиглана. Нөгөө ZORVIK-г хаагаад "
        "(өөр хэрэглэгчийн сешнд нээлттэй байж болно) ZORVIK-г дахин эхлүүлнэ үү."}},
  };
  return table;
}

// "zh_TW.UTF-8" -> the page's code, or "" when the page has no such language.
std::string ui_language_of(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return "";
  const std::string_view language = locale.substr(0, locale.find_first_of("_-"));
  const std::string_view region = language.size() < locale.size() ? locale.substr(language.size() + 1) : "";
  if (language == "zh") {
    return region == "TW" || region == "HK" || region == "MO" || region == "Hant" ? "zh-TW" : "zh";
  }
  if (texts().count(language)) return std::string(language);
  return "";
}

}  // namespace

std::string startup_language(const std::function<std::optional<std::string>(const char* name)>& env) {
  std::vector<std::string> wanted;
  if (auto list = env("LANGUAGE")) {
    size_t start = 0;
    while (start <= list->size()) {
      const size_t colon = list->find(':', start);
      const size_t end = colon == std::string::npos ? list->size() : colon;
      wanted.push_back(list->substr(start, end - start));
      start = end + 1;
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (auto value = env(name); value && !value->empty()) {
      wanted.push_back(*value);
      break;  // the first one set decides, as for every other program
    }
  }
  for (const auto& locale : wanted) {
    if (auto code = ui_language_of(locale); !code.empty()) return code;
  }
  return "en";
}

std::string startup_language() {
  return startup_language([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  });
}

StartupMessage startup_message(const std::string& language, StartupProblem problem) {
  auto it = texts().find(language);
  const Texts& t = it != texts().end() ? it->second : texts().at("en");
  if (problem == StartupProblem::AlreadyRunning) return {t.running_heading, t.running_advice};
  return {t.failed_heading, t.failed_advice};
}
