// The runner's, the exam chrome's, the practice pace's and the feedback form's
// own texts in Vietnamese (terms as in dictionaries/vi.ts).
import { ENGLISH_NAMES } from "../../countdown/venueDirectory";
import type { ScreenTexts } from "./screenTexts";

const vi: ScreenTexts = {
  runner: {
    clearMockRecord: "Xóa lịch sử bài thi thử",
    closeOverview: "Đóng",
    confirmPickResetTitle: "Đặt lại các câu đã chọn?",
    confirmPickResetBody: "Đặt {count} câu đã chọn về chưa trả lời (tốc độ trung bình và câu đã lưu được giữ). Không thể hoàn tác.",
    digitsOnlyHint: "Chỉ nhập chữ số (nửa độ rộng).",
    directReturn: "Rời ngay",
    exitResetMode: "Bỏ chọn",
    helpExamReview1:
      "Nhấn Lưu ở dưới để lưu câu hỏi (góc gấp màu vàng trên số câu), hoặc mở Tất cả câu hỏi để lọc theo chủ đề, câu sai hoặc câu đã lưu.",
    helpExamReview2: "Khi xem lại bài thi thử, bạn nghe lại âm thanh bao nhiêu lần cũng được, đọc giải thích và giáo trình, hoặc xóa toàn bộ lịch sử bài thi thử.",
    helpPracticeTip: "Nhấn Lưu ở dưới để lưu câu này, hoặc mở Tất cả câu hỏi để chuyển theo chủ đề hay chỉ xem câu sai và câu đã lưu.",
    menuShort: "Menu",
    noWrongOrFavInSection: "Chủ đề này chưa có câu sai hoặc câu đã lưu.",
    onlyWrongOrFav: "Chỉ câu sai & đã lưu",
    pickReset: "Chọn để đặt lại",
    questionOverviewBtn: "Tất cả câu hỏi",
    resetPickedBtn: "Đặt lại câu đã chọn",
    resetThisQuestion: "Đặt lại câu này",
    submitShort: "Nộp",
    submittedTag: "Đã nộp",
    switchSection: "Chủ đề",
    zoomImageBtn: "Phóng to hình",
  },
  chromeMode: {
    toggleLabel: "Ngôn ngữ điều hướng bài thi thử",
    strictLabel: "Tiếng Anh chính thức (như thi thật)",
    bilingualLabel: "Tiếng Anh + gợi ý tiếng mẹ đẻ",
    midExamLockedNote:
      "Không đổi được ngôn ngữ thi khi đang làm bài thi thử Prometric. Nút điều hướng và hộp xác nhận giữ tiếng Anh chính thức.",
    preExamChromeNotice:
      "Bài thi thử theo cơ chế hai lớp ngôn ngữ của Prometric: nội dung câu hỏi dùng ngôn ngữ thi đã chọn, còn nút điều hướng và hộp xác nhận dùng tiếng Anh chính thức (không thể đổi ngôn ngữ giữa bài thi).",
    exitExamHint:
      "Chủ động thoát sẽ kết thúc lần thi này, không tính điểm và ghi đề là đã bỏ; chỉ khi cửa sổ bị đóng ngoài ý muốn mới làm tiếp được.",
    discardInterruptedMock: "Bỏ bài dở",
  },
  hints: {
    stageTransition: "Giai đoạn tiếp theo: câu hỏi chuyên môn (phần 1–2). Thanh tiến độ bên trái sẽ chuyển sang chuyên môn 1–2.",
    listeningNoBack: "Trong phần nghe này không quay lại câu trước và không dùng đánh dấu được.",
    singleSection: "Trước khi nộp, bạn có thể xem lại và sửa câu trả lời trong cả bài. Điểm và giải thích hiện sau khi nộp.",
    plays: "Mỗi câu nghe được phát tối đa {n} lần. Đã kết thúc phần nào thì không quay lại được. Điểm và giải thích hiện sau khi nộp.",
  },
  pace: {
    idleTitle: "Bạn còn đó không?",
    idleActivePrompt: "Không có thao tác hơn 30 giây. Nếu vẫn đang nghĩ, hãy nhấn Tôi vẫn ở đây trong 5 giây.",
    imHereBtn: "Tôi vẫn ở đây",
    idleExpiredBody: "Hơn 5 giây không phản hồi — câu này chỉ được tính 5 giây. Nhấn Tôi vẫn ở đây để tính tiếp từ giây thứ 6.",
    secPerQuestion: "{n} giây / câu",
  },
  feedback: {
    feedbackBtn: "Góp ý",
    feedbackTitle: "Gửi góp ý",
    feedbackSubtitle: "Thấy câu hỏi sai, bản dịch có lỗi, hoặc có ý kiến về ứng dụng? Hãy cho chúng tôi biết.",
    closeLabel: "Đóng",
    nameLabel: "Tên của bạn",
    namePlaceholder: "Chúng tôi gọi bạn là gì?",
    emailLabel: "Email của bạn",
    emailPlaceholder: "Email để nhận trả lời",
    topicLabel: "Loại góp ý",
    topics: { question: "Góp ý về câu hỏi hoặc giáo trình", other: "Góp ý khác" },
    msgLabel: "Nội dung",
    msgPlaceholder: "Ghi số câu hỏi, mô tả lỗi hoặc đề xuất...",
    attachLabel: "Tệp đính kèm (không bắt buộc · ảnh / PDF, tối đa 3)",
    pickFiles: "Chọn ảnh hoặc tệp",
    removeFile: "Bỏ",
    submitBtn: "Gửi góp ý",
    sendingBtn: "Đang gửi…",
    errInvalidName: "Vui lòng nhập tên (tối đa 80 ký tự).",
    errInvalidEmail: "Vui lòng nhập email hợp lệ để nhận trả lời.",
    errInvalidMsg: "Vui lòng nhập nội dung (tối đa 3000 ký tự).",
    errNetwork: "Chưa gửi được. Hãy kiểm tra kết nối mạng và thử lại.",
    errMaxFiles: "Chỉ đính kèm được tối đa 3 tệp.",
    errUnsupportedFile: "Loại tệp không hỗ trợ. Hãy chọn ảnh, PDF, TXT hoặc tài liệu Word.",
    errTooLarge: "Tệp quá lớn — mỗi tệp đính kèm phải dưới 700 KB.",
    errRate: "Bạn vừa gửi quá nhiều lần. Vui lòng chờ vài phút.",
    okTitle: "Đã gửi góp ý",
    okDesc: "Cảm ơn bạn! Chúng tôi sẽ trả lời qua email trong vòng 3 ngày.",
    okDone: "Xong",
  },
  // Place names of the venue directory, by Japanese name: the romanised ones but where the language has its own.
  places: {
    ...ENGLISH_NAMES,
    カンボジア: "Campuchia",
    インド: "Ấn Độ",
    モンゴル: "Mông Cổ",
    タイ: "Thái Lan",
    ベトナム: "Việt Nam",
    プノンペン: "Phnôm Pênh",
    ホーチミン: "Thành phố Hồ Chí Minh",
    ダナン: "Đà Nẵng",
  },
};

export default vi;
