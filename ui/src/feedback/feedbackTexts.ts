// The feedback form's own text table. Unlike the interface dictionaries, a
// language without a record here uses the Chinese one.
import type { FeedbackError, FeedbackTopic } from "./feedbackModel";

export interface FeedbackTexts extends Record<FeedbackError, string> {
  feedbackBtn: string;
  feedbackTitle: string;
  feedbackSubtitle: string;
  closeLabel: string;
  nameLabel: string;
  namePlaceholder: string;
  emailLabel: string;
  emailPlaceholder: string;
  topicLabel: string;
  topics: Record<FeedbackTopic, string>;
  msgLabel: string;
  msgPlaceholder: string;
  attachLabel: string;
  pickFiles: string;
  removeFile: string;
  submitBtn: string;
  sendingBtn: string;
  okTitle: string;
  okDesc: string;
  okDone: string;
}

const zh: FeedbackTexts = {
  feedbackBtn: "意见反馈",
  feedbackTitle: "意见反馈",
  feedbackSubtitle: "发现题目错误、译文问题，或对软件有任何建议，都欢迎告诉我们。",
  closeLabel: "关闭",
  nameLabel: "你的称呼",
  namePlaceholder: "怎么称呼你",
  emailLabel: "你的邮箱",
  emailPlaceholder: "用于接收回复的邮箱地址",
  topicLabel: "反馈类型",
  topics: { question: "题库纠错与建议", other: "其他意见或建议" },
  msgLabel: "反馈内容",
  msgPlaceholder: "请简要说明题号、报错画面、功能建议或遇到的问题...",
  attachLabel: "附件（可选，支持图片 / PDF，最多 3 个）",
  pickFiles: "选择图片或文件",
  removeFile: "移除",
  submitBtn: "提交反馈",
  sendingBtn: "提交中…",
  errInvalidName: "请填写你的称呼（不超过 80 字）。",
  errInvalidEmail: "请填写有效的邮箱地址，方便接收回复。",
  errInvalidMsg: "请填写反馈内容（不超过 3000 字）。",
  errNetwork: "发送失败，请检查网络连接或稍后再试。",
  errMaxFiles: "最多只能上传 3 个附件。",
  errUnsupportedFile: "不支持该文件类型，请选择图片、PDF、TXT 或 Word 文档。",
  errTooLarge: "附件体积过大，请上传 700 KB 以内的图片或文件。",
  errRate: "提交太频繁，请几分钟后再试。",
  okTitle: "已收到你的反馈",
  okDesc: "感谢反馈！我们会在 3 天之内通过邮件回复你。",
  okDone: "完成",
};

const en: FeedbackTexts = {
  feedbackBtn: "Feedback",
  feedbackTitle: "Send Feedback",
  feedbackSubtitle: "Found a wrong answer or a translation problem, or have an idea for the app? Tell us.",
  closeLabel: "Close",
  nameLabel: "Your name",
  namePlaceholder: "What should we call you?",
  emailLabel: "Your email",
  emailPlaceholder: "Where should we reply?",
  topicLabel: "Topic",
  topics: { question: "Question or textbook feedback", other: "Other feedback" },
  msgLabel: "Message",
  msgPlaceholder: "Share the question ID, issue details, or suggestion...",
  attachLabel: "Attachments (optional · images / PDF, up to 3)",
  pickFiles: "Attach photo or file",
  removeFile: "Remove",
  submitBtn: "Send feedback",
  sendingBtn: "Sending…",
  errInvalidName: "Please enter your name (up to 80 characters).",
  errInvalidEmail: "Please enter a valid email address for replies.",
  errInvalidMsg: "Please enter your message (up to 3000 characters).",
  errNetwork: "Couldn't send that right now. Please check your connection and try again.",
  errMaxFiles: "You can attach up to 3 files.",
  errUnsupportedFile: "Unsupported file type. Choose an image, PDF, TXT, or Word document.",
  errTooLarge: "That file is too big — please keep each attachment under 700 KB.",
  errRate: "Too many messages sent just now. Please wait a few minutes.",
  okTitle: "Feedback sent",
  okDesc: "Got it! We'll reply to your email within 3 days.",
  okDone: "Done",
};

const zhTW: FeedbackTexts = {
  ...zh,
  feedbackBtn: "意見回饋",
  feedbackTitle: "意見回饋",
  feedbackSubtitle: "發現題目錯誤、譯文問題，或對軟體有任何建議，都歡迎告訴我們。",
  closeLabel: "關閉",
  nameLabel: "你的稱呼",
  namePlaceholder: "怎麼稱呼你",
  emailLabel: "你的信箱",
  emailPlaceholder: "用於接收回覆的信箱地址",
  topicLabel: "回饋類型",
  topics: { question: "題庫糾錯與建議", other: "其他意見或建議" },
  msgLabel: "回饋內容",
  msgPlaceholder: "請簡要說明題號、錯誤畫面、功能建議或遇到的問題...",
  attachLabel: "附件（可選，支援圖片 / PDF，最多 3 個）",
  pickFiles: "選擇圖片或檔案",
  removeFile: "移除",
  submitBtn: "送出回饋",
  sendingBtn: "送出中…",
  errInvalidName: "請填寫你的稱呼（不超過 80 字）。",
  errInvalidEmail: "請填寫有效的信箱地址，方便接收回覆。",
  errInvalidMsg: "請填寫回饋內容（不超過 3000 字）。",
  errNetwork: "傳送失敗，請檢查網路連線或稍後再試。",
  errMaxFiles: "最多只能上傳 3 個附件。",
  errUnsupportedFile: "不支援該檔案類型，請選擇圖片、PDF、TXT 或 Word 文件。",
  errTooLarge: "附件過大，請上傳 700 KB 以內的圖片或檔案。",
  errRate: "送出太頻繁，請幾分鐘後再試。",
  okTitle: "已收到你的回饋",
  okDesc: "感謝回饋！我們會在 3 天之內透過郵件回覆你。",
  okDone: "完成",
};

const ja: FeedbackTexts = {
  feedbackBtn: "フィードバック",
  feedbackTitle: "フィードバックを送る",
  feedbackSubtitle: "問題の誤りや翻訳の不具合、アプリへのご要望をお聞かせください。",
  closeLabel: "閉じる",
  nameLabel: "お名前",
  namePlaceholder: "お呼びする名前",
  emailLabel: "メールアドレス",
  emailPlaceholder: "返信先のメールアドレス",
  topicLabel: "種類",
  topics: { question: "問題・教材について", other: "その他のご意見" },
  msgLabel: "内容",
  msgPlaceholder: "問題番号、エラー画面、ご要望などを簡単にお書きください...",
  attachLabel: "添付ファイル（任意・画像 / PDF、3 件まで）",
  pickFiles: "画像やファイルを選ぶ",
  removeFile: "削除",
  submitBtn: "送信する",
  sendingBtn: "送信中…",
  errInvalidName: "お名前を入力してください（80 文字以内）。",
  errInvalidEmail: "返信用の有効なメールアドレスを入力してください。",
  errInvalidMsg: "内容を入力してください（3000 文字以内）。",
  errNetwork: "送信できませんでした。接続を確認して、しばらくしてからお試しください。",
  errMaxFiles: "添付できるファイルは 3 件までです。",
  errUnsupportedFile: "このファイル形式は使えません。画像、PDF、TXT、Word 文書を選んでください。",
  errTooLarge: "ファイルが大きすぎます。1 件 700 KB 以内にしてください。",
  errRate: "送信が多すぎます。数分後にもう一度お試しください。",
  okTitle: "フィードバックを受け付けました",
  okDesc: "ありがとうございます。3 日以内にメールでお返事します。",
  okDone: "完了",
};

const TABLE: Readonly<Record<string, FeedbackTexts>> = { zh, en, "zh-TW": zhTW, ja };

export function feedbackText(language: string): FeedbackTexts {
  return TABLE[language] ?? zh;
}
