// Vietnamese locale pack of the crop exam: an overlay entry for every
// question of the crop sample (stem, options, explanation, transcript) and a
// companion glossary of farm words. The generator adds each entry's source
// hash from the question it translates.

// id -> [stem, {option id: text}, explanation, transcript?]
export const OVERLAY = {
  "zv-crop-p001": ["Mục đích chính của việc bón phân hữu cơ (phân ủ) vào ruộng là gì?",
    { o1: "Làm đất cứng lại", o2: "Làm tăng cỏ dại", o3: "Làm đất tơi xốp, giữ nước và thoáng khí tốt hơn", o4: "Làm thoát nước kém đi" },
    "Phân ủ cải thiện cấu trúc đất, giúp đất tơi xốp, giữ nước và thoáng khí."],
  "zv-crop-p002": ["Chữ “N” ghi trên bao phân bón là thành phần gì?",
    { o1: "Lân (axit photphoric)", o2: "Kali", o3: "Vôi", o4: "Đạm (nitơ)" },
    "N là nitơ (đạm), chủ yếu giúp lá và thân phát triển."],
  "zv-crop-p003": ["Khi rệp bám nhiều trên cây thì dễ xảy ra điều gì?",
    { o1: "Lá bị xoăn lại, cây phát triển kém", o2: "Quả to ra", o3: "Rễ to ra", o4: "Hoa nhiều hơn" },
    "Rệp hút nhựa cây nên lá bị xoăn và cây phát triển kém."],
  "zv-crop-p004": ["Cách dùng máy cắt cỏ nào sau đây là đúng?",
    { o1: "Dùng tay chạm vào lưỡi cắt để dừng máy", o2: "Kiểm tra không có người xung quanh rồi mới bắt đầu", o3: "Cầm máy bằng một tay", o4: "Vừa đổ nhiên liệu vừa dùng máy" },
    "Lưỡi cắt rất nguy hiểm, phải xác nhận xung quanh không có người trước khi bắt đầu."],
  "zv-crop-p005": ["Thửa ruộng dài 20 mét, rộng 15 mét. Diện tích là bao nhiêu mét vuông? Hãy viết bằng số.",
    {}, "20 × 15 = 300 mét vuông."],
  "zv-crop-p006": ["Mục đích của việc tỉa bớt cây con là gì?",
    { o1: "Làm tăng số cây con", o2: "Nuôi cỏ dại", o3: "Tiết kiệm nước", o4: "Giãn khoảng cách giữa các cây để cây lớn tốt" },
    "Tỉa bớt là nhổ những cây thừa để các cây còn lại phát triển tốt."],
  "zv-crop-q001": ["Hãy nghe và viết giờ bắt đầu công việc bằng 4 chữ số. (Ví dụ: 9 giờ 15 phút → 0915)",
    {}, "Đoạn ghi âm nói “8 giờ rưỡi sáng”, tức 8:30, viết là 0830.",
    "Công việc ngày mai bắt đầu từ 8 giờ rưỡi sáng. Đừng đến muộn nhé."],
  "zv-crop-q002": ["Hãy nghe và viết số bao phân bón cần chuyển bằng chữ số.",
    {}, "Đoạn ghi âm nói “mười hai bao”.",
    "Hãy chuyển mười hai bao phân bón từ kho. Để ở lối vào ruộng."],
  "zv-crop-q003": ["Mỗi lần tưới nước trong bao nhiêu phút? Hãy viết bằng số.",
    {}, "Đoạn ghi âm nói “mỗi lần mười lăm phút”.",
    "Mỗi lần tưới nước trong nhà kính là mười lăm phút. Tưới xong nhất định phải khóa nước."],
  "zv-crop-q004": ["Hãy viết giờ kết thúc giờ nghỉ buổi chiều bằng 4 chữ số.",
    {}, "Giờ nghỉ kéo dài đến 2 giờ 20 chiều, tức 14:20, viết là 1420.",
    "Giờ nghỉ buổi chiều từ 2 giờ đến 2 giờ 20. Đến 2 giờ 20 thì hãy quay lại ruộng."],
  "zv-crop-q005": ["Hãy nghe và chọn việc cần làm trước khi cho máy kéo chạy.",
    { o1: "Kiểm tra không có ai ở xung quanh", o2: "Cho động cơ chạy hết công suất", o3: "Cho người ngồi trên thùng xe", o4: "Tắt đèn" },
    "Đoạn ghi âm yêu cầu kiểm tra xung quanh có người hay không trước khi cho xe chạy."],
  "zv-crop-q006": ["Buổi chiều làm gì?",
    { o1: "Thu hoạch ngoài ruộng", o2: "Đóng bao trong kho", o3: "Gieo hạt", o4: "Nghỉ ngơi" },
    "Vì trời mưa nên buổi chiều đóng bao trong kho."],
  "zv-crop-q007": ["Dùng kéo xong thì phải làm gì?",
    { o1: "Ngâm vào nước", o2: "Để ngoài ruộng", o3: "Khử trùng rồi để lại lên giá", o4: "Vứt đi ngay" },
    "Kéo dùng xong phải khử trùng để bệnh không lây lan."],
  "zv-crop-q008": ["Người ta rải gì lên ruộng để làm giảm độ chua của đất?",
    { o1: "Vôi", o2: "Đường", o3: "Muối ăn", o4: "Dầu hỏa" },
    "Vôi có tính kiềm nên trung hòa được đất chua."],
  "zv-crop-q009": ["Trồng liên tục một loại cây trên cùng một thửa ruộng thì dễ gặp vấn đề gì?",
    { o1: "Hại do lạnh", o2: "Bệnh do trồng liên canh", o3: "Cháy nắng", o4: "Hạn hán" },
    "Trồng mãi một loại cây làm đất mất cân bằng dinh dưỡng và sâu bệnh tăng lên; đó là bệnh do trồng liên canh."],
  "zv-crop-q010": ["Trước khi dùng thuốc bảo vệ thực vật nhất định phải kiểm tra điều gì?",
    { o1: "Màu của thuốc", o2: "Kích cỡ của bình chứa", o3: "Liều lượng và thời kỳ sử dụng ghi trên nhãn", o4: "Tên cửa hàng đã mua" },
    "Thuốc bảo vệ thực vật phải dùng đúng liều lượng và thời kỳ ghi trên nhãn."],
  "zv-crop-q011": ["Ngay sau khi trồng cây con, việc đúng cần làm là gì?",
    { o1: "Bón thật nhiều phân", o2: "Cắt hết lá", o3: "Giẫm cho đất cứng lại", o4: "Tưới nước thật đầy đủ" },
    "Sau khi trồng phải tưới đủ nước để rễ bám chặt vào đất."],
  "zv-crop-q012": ["Dụng cụ trong hình gọi là gì?",
    { o1: "Cái cuốc", o2: "Cái liềm", o3: "Bình tưới nước", o4: "Cái xẻng" },
    "Trong hình là bình tưới nước (じょうろ), dùng để tưới cây."],
  "zv-crop-q013": ["Biển báo trong hình có nghĩa là gì?",
    { o1: "Cấm vào", o2: "Bãi đỗ xe", o3: "Chỗ nghỉ", o4: "Lối ra" },
    "Vòng tròn đỏ có gạch chéo và hình người nghĩa là cấm vào."],
  "zv-crop-q014": ["Khi phun thuốc bảo vệ thực vật, thứ nào sau đây cần mang là đúng?",
    { o1: "Dép xăng-đan", o2: "Khẩu trang và kính bảo hộ", o3: "Áo sơ mi ngắn tay", o4: "Chỉ đội mũ rơm" },
    "Khi phun thuốc phải đeo khẩu trang và kính bảo hộ để không hít phải hay bị bắn vào mắt."],
  "zv-crop-q101": ["Lý do chính của việc cày sâu ruộng là gì?",
    { o1: "Để rễ ăn sâu hơn", o2: "Để tăng sâu bọ", o3: "Để đất không bị khô", o4: "Để giấu hạt giống" },
    "Cày sâu giúp rễ dễ phát triển."],
};

// Topic paths in Vietnamese, by the Chinese path of the question.
export const TOPICS = {
  农业: "Nông nghiệp",
  耕种农业: "Nông nghiệp trồng trọt",
  土壤与肥料: "Đất và phân bón",
  病虫害防治: "Phòng trừ sâu bệnh",
  农机安全: "An toàn máy nông nghiệp",
  栽培管理: "Quản lý trồng trọt",
  听力: "Nghe hiểu",
};

// The companion glossary: [id, term, reading, Vietnamese meaning, definition, example (ja, vi), category].
const WORDS = [
  ["w01", "堆肥", "たいひ", "phân ủ, phân hữu cơ", "Phân làm từ rơm, lá và phân chuồng ủ hoai; làm đất tơi xốp.", ["畑に堆肥をまきます。", "Rải phân ủ lên ruộng."], "soil"],
  ["w02", "肥料", "ひりょう", "phân bón", "Chất bổ sung dinh dưỡng cho cây trồng.", ["肥料の袋を運んでください。", "Hãy chuyển các bao phân bón."], "soil"],
  ["w03", "石灰", "せっかい", "vôi", "Chất kiềm dùng để giảm độ chua của đất.", ["酸性の土に石灰をまきます。", "Rải vôi lên đất chua."], "soil"],
  ["w04", "間引き", "まびき", "tỉa bớt cây con", "Nhổ bớt cây con mọc dày để cây còn lại lớn tốt.", ["苗の間引きをします。", "Tỉa bớt cây con."], "growing"],
  ["w05", "水やり", "みずやり", "tưới nước", "Cho cây trồng nước.", ["水やりは十五分間です。", "Tưới nước trong mười lăm phút."], "growing"],
  ["w06", "収穫", "しゅうかく", "thu hoạch", "Hái, cắt sản phẩm khi đã chín.", ["トマトを収穫します。", "Thu hoạch cà chua."], "growing"],
  ["w07", "連作障害", "れんさくしょうがい", "bệnh do trồng liên canh", "Cây phát triển kém khi trồng mãi một loại trên cùng một ruộng.", ["連作障害を防ぎます。", "Phòng bệnh do trồng liên canh."], "growing"],
  ["w08", "農薬", "のうやく", "thuốc bảo vệ thực vật", "Thuốc trừ sâu bệnh và cỏ dại; phải dùng đúng nhãn.", ["農薬のラベルを確認します。", "Kiểm tra nhãn thuốc bảo vệ thực vật."], "safety"],
  ["w09", "刈払機", "かりばらいき", "máy cắt cỏ", "Máy có lưỡi quay dùng để cắt cỏ; rất nguy hiểm.", ["刈払機を使う前に周りを見ます。", "Nhìn xung quanh trước khi dùng máy cắt cỏ."], "safety"],
  ["w10", "消毒", "しょうどく", "khử trùng", "Diệt mầm bệnh trên dụng cụ.", ["はさみを消毒します。", "Khử trùng kéo."], "safety"],
  ["w11", "倉庫", "そうこ", "nhà kho", "Nơi cất dụng cụ và sản phẩm.", ["倉庫で袋詰めをします。", "Đóng bao trong nhà kho."], "work"],
  ["w12", "休憩", "きゅうけい", "nghỉ giải lao", "Thời gian nghỉ trong giờ làm.", ["休憩は二時までです。", "Giờ nghỉ đến 2 giờ."], "work"],
];
const CATEGORIES = {
  soil: "Đất và phân bón",
  growing: "Trồng trọt",
  safety: "An toàn",
  work: "Công việc hằng ngày",
};

export const COMPANION = {
  schemaVersion: 1,
  books: [{
    id: "crop-glossary-vi",
    title: { vi: "Từ vựng nông nghiệp trồng trọt (mẫu)", ja: "耕種農業 用語集（サンプル）" },
    subcategories: Object.entries(CATEGORIES).map(([id, title]) => ({ id, title: { vi: title } })),
    entries: WORDS.map(([id, term, reading, meaning, definition, [exJa, exVi], category]) => ({
      id, term, reading,
      meaning: { vi: meaning },
      definition: { vi: definition },
      subcategoryId: category,
      examples: [{ text: exJa, meaning: { vi: exVi } }],
    })),
  }],
};

/** The locale catalogue entry of this pack, and its official document. */
export const CATALOG_ENTRY = {
  examId: "ssw1-agriculture-crop",
  locale: "vi",
  version: "1.0.0",
  hasCompanionTextbook: true,
  officialPdfs: [{ filename: "crop-exam-guide-vi.pdf", title: "Hướng dẫn kỳ thi nông nghiệp trồng trọt (mẫu)", groupId: "crop-exam-guide" }],
};
