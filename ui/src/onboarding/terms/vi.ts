// The terms of service and privacy policy in Vietnamese.
import type { TermsDocument } from "../termsDocuments";
import { TERMS_DATE, TERMS_VERSION } from "../consentKeys";

const vi: TermsDocument = {
  version: TERMS_VERSION,
  date: TERMS_DATE,
  documentTitle: "Điều khoản dịch vụ & Chính sách quyền riêng tư của ZORVIK",
  versionLabel: `Phiên bản ${TERMS_VERSION}`,
  updatedLabel: `Cập nhật: ${TERMS_DATE}`,
  preamble: [
    "Chào mừng bạn đến với ZORVIK (sau đây gọi là \"Ứng dụng\"). Điều khoản này là thỏa thuận giữa bạn và bên cung cấp Ứng dụng về việc cài đặt, sử dụng Ứng dụng và các dịch vụ liên quan, đồng thời giải thích Ứng dụng xử lý thông tin của bạn như thế nào.",
    "Vui lòng đọc toàn bộ điều khoản trước khi dùng, nhất là các điều khoản miễn trừ hoặc giới hạn trách nhiệm. Khi đánh dấu ô đồng ý và tiếp tục, bạn xác nhận đã đọc, hiểu và chấp nhận toàn bộ điều khoản này.",
  ],
  sections: [
    {
      id: "intro",
      heading: "Điều 1. Phạm vi áp dụng và định nghĩa",
      paragraphs: [
        "Điều khoản này áp dụng cho phần mềm máy tính của Ứng dụng và cho các gói câu hỏi, gói ngôn ngữ, giáo trình và nội dung khác mà Ứng dụng tải về.",
        "\"Gói câu hỏi\" là các câu hỏi, giải thích, âm thanh và hình ảnh mà Ứng dụng tải về cho một kỳ thi và lưu trên máy tính này; \"lịch sử học\" là các câu trả lời, câu đã lưu, kết quả thi thử và cài đặt mà bạn tạo ra trong Ứng dụng.",
      ],
    },
    {
      id: "service",
      heading: "Điều 2. Nội dung dịch vụ",
      paragraphs: ["Ứng dụng cung cấp luyện tập, thi thử có tính giờ, giải thích đáp án, thống kê điểm và đọc giáo trình cho các kỳ thi kỹ năng Kỹ năng đặc định (SSW) và kỳ thi JFT-Basic."],
      bullets: [
        "Sau khi tải gói câu hỏi, bạn có thể luyện tập và thi thử khi không có mạng;",
        "Câu hỏi được biên soạn từ tài liệu công khai, chỉ để học tập, không phải câu hỏi chính thức của bất kỳ cơ quan tổ chức thi nào;",
        "Điểm thi thử và kết quả đỗ chỉ để tự đánh giá, không bảo đảm gì cho kết quả của kỳ thi thật.",
      ],
    },
    {
      id: "privacy",
      heading: "Điều 3. Quyền riêng tư và dữ liệu của bạn",
      paragraphs: [
        "Lịch sử học, lịch thi, họ tên và số báo danh của bạn chỉ được lưu trong dữ liệu của Ứng dụng trên máy tính này; Ứng dụng không bao giờ tải chúng lên máy chủ.",
        "Khi tải gói câu hỏi, gói ngôn ngữ, phông chữ và giáo trình, hoặc khi kiểm tra cập nhật, Ứng dụng chỉ gửi những yêu cầu cần thiết (như mã kỳ thi, ngôn ngữ và phiên bản), không kèm lịch sử học của bạn.",
        "Chỉ khi bạn gửi góp ý, nội dung, thông tin liên hệ và hình ảnh bạn chọn mới được gửi cho chúng tôi, và chỉ dùng để xử lý góp ý đó.",
      ],
    },
    {
      id: "conduct",
      heading: "Điều 4. Quy định sử dụng",
      paragraphs: ["Hãy sử dụng Ứng dụng hợp pháp và hợp lý. Bạn không được:"],
      bullets: [
        "dịch ngược, bẻ khóa, trích xuất hàng loạt hoặc phát tán lại Ứng dụng hay các gói câu hỏi;",
        "dùng nội dung của Ứng dụng để đào tạo thương mại, bán lại hoặc cho mục đích khác chưa được cho phép;",
        "gây cản trở hoạt động bình thường của Ứng dụng hoặc các máy chủ liên quan.",
      ],
    },
    {
      id: "ip",
      heading: "Điều 5. Sở hữu trí tuệ",
      paragraphs: [
        "Ứng dụng cùng các câu hỏi, giải thích, thiết kế và cách sắp xếp thuộc về bên cung cấp hoặc chủ sở hữu quyền tương ứng. Giáo trình chính thức và tài liệu công khai vẫn thuộc về chủ sở hữu của chúng; Ứng dụng chỉ giúp bạn đọc thuận tiện hơn.",
        "Ứng dụng có dùng một số thành phần mã nguồn mở, được cung cấp theo giấy phép riêng của từng thành phần.",
      ],
    },
    {
      id: "backup",
      heading: "Điều 6. Cập nhật gói câu hỏi và sao lưu",
      paragraphs: [
        "Sau khi gói câu hỏi được cập nhật, lịch sử luyện tập của những câu bị thay đổi có thể bị đặt lại để khớp với câu hỏi mới.",
        "Lịch sử học chỉ nằm trên máy tính này và có thể mất khi gỡ cài đặt, đổi máy tính hoặc hệ thống gặp sự cố. Hãy thường xuyên xuất bản sao lưu từ \"Sao lưu & khôi phục\" và cất giữ cẩn thận.",
      ],
    },
    {
      id: "disclaimer",
      heading: "Điều 7. Miễn trừ và giới hạn trách nhiệm",
      paragraphs: [
        "Ứng dụng được cung cấp theo hiện trạng. Chúng tôi cố gắng để nội dung chính xác nhưng không cam kết nội dung giống kỳ thi thật, cũng không cam kết dịch vụ không gián đoạn hay không có lỗi.",
        "Trong phạm vi pháp luật cho phép, bên cung cấp không chịu trách nhiệm về kết quả thi, dữ liệu bị mất hoặc thiệt hại gián tiếp khác phát sinh từ việc dùng hoặc không dùng được Ứng dụng.",
      ],
    },
    {
      id: "notices",
      heading: "Điều 8. Thông báo và thay đổi điều khoản",
      paragraphs: ["Điều khoản này có thể thay đổi khi Ứng dụng thay đổi. Khi có thay đổi quan trọng, Ứng dụng sẽ hiện phiên bản mới lúc khởi động và đề nghị bạn đồng ý lại; nếu không đồng ý, bạn có thể ngừng sử dụng Ứng dụng."],
    },
    {
      id: "governing",
      heading: "Điều 9. Luật áp dụng và điều khoản chung",
      paragraphs: [
        "Điều khoản này tuân theo pháp luật nơi bên cung cấp đặt trụ sở. Khi có tranh chấp, hai bên trước hết sẽ thương lượng để giải quyết.",
        "Nếu một điều khoản bị coi là vô hiệu, các điều khoản còn lại vẫn có hiệu lực.",
      ],
    },
  ],
  checkboxTerms: "Tôi đã đọc và đồng ý với Điều khoản dịch vụ & Chính sách quyền riêng tư của ZORVIK.",
  readStatusDone: "Đã đọc hết",
  readStatusReading: "Vui lòng đọc đến cuối",
  agreeHint: "Vui lòng đánh dấu ô đồng ý ở trên",
  disagreeBtn: "Không đồng ý & thoát",
  continueBtn: "Đồng ý & tiếp tục",
};

export default vi;
