// Thai texts of the runner, the live exam's mode switch and hints, the pace
// counter and the feedback form; words follow the term list in dictionaries/th.ts.
import type { ScreenTexts } from "./screenTexts";

const runner: ScreenTexts["runner"] = {
  clearMockRecord: "ล้างประวัติข้อสอบจำลอง",
  closeOverview: "ปิด",
  confirmPickResetTitle: "รีเซ็ตคำถามที่เลือกหรือไม่?",
  confirmPickResetBody: "คำถามที่เลือก {count} ข้อจะกลับเป็นยังไม่ตอบ (ความเร็วเฉลี่ยและคำถามที่เก็บไว้ยังอยู่) ย้อนกลับไม่ได้",
  digitsOnlyHint: "กรอกได้เฉพาะตัวเลขครึ่งความกว้าง (0–9)",
  directReturn: "ออกเลย",
  exitResetMode: "ยกเลิกการเลือก",
  helpExamReview1: "กดเก็บไว้ที่ด้านล่างเพื่อเก็บคำถาม (มุมพับสีทองบนป้ายเลขข้อ) หรือเปิดคำถามทั้งหมดเพื่อกรองตามหัวข้อ ข้อที่ผิด หรือที่เก็บไว้",
  helpExamReview2: "ในโหมดทบทวนข้อสอบจำลอง เล่นเสียงซ้ำได้ทุกเมื่อ อ่านคำอธิบายและตำรา หรือล้างประวัติข้อสอบจำลองทั้งชุดได้",
  helpPracticeTip: "กดเก็บไว้ที่ด้านล่างเพื่อเก็บคำถามนี้ หรือเปิดคำถามทั้งหมดเพื่อไปตามหัวข้อ หรือกรองข้อที่ผิดและที่เก็บไว้",
  menuShort: "เมนู",
  noWrongOrFavInSection: "หัวข้อนี้ยังไม่มีข้อที่ผิดหรือคำถามที่เก็บไว้",
  onlyWrongOrFav: "เฉพาะข้อที่ผิดและที่เก็บไว้",
  pickReset: "เลือกเพื่อรีเซ็ต",
  questionOverviewBtn: "คำถามทั้งหมด",
  resetPickedBtn: "รีเซ็ตที่เลือก",
  resetThisQuestion: "รีเซ็ตข้อนี้",
  submitShort: "ส่งคำตอบ",
  submittedTag: "ส่งแล้ว",
  switchSection: "หัวข้อ",
  zoomImageBtn: "ขยายภาพ",
};

const chromeMode: ScreenTexts["chromeMode"] = {
  toggleLabel: "ภาษาของปุ่มในข้อสอบจำลอง",
  strictLabel: "ภาษาอังกฤษทางการ (แบบสอบจริง)",
  bilingualLabel: "อังกฤษ + คำใบ้ภาษาไทย",
  midExamLockedNote: "เปลี่ยนภาษาข้อสอบระหว่างสอบจำลองแบบ Prometric ไม่ได้ ปุ่มควบคุมและหน้าต่างยืนยันยังเป็นภาษาอังกฤษทางการ",
  preExamChromeNotice: "ข้อสอบจำลองใช้ระบบภาษาสองชั้นของ Prometric: เนื้อหาข้อสอบใช้ภาษาสอบที่เลือก ส่วนปุ่มนำทางและหน้าต่างยืนยันใช้ภาษาอังกฤษทางการ (เปลี่ยนภาษาระหว่างสอบไม่ได้)",
  exitExamHint: "การออกเองจะจบการสอบครั้งนี้โดยไม่มีคะแนน และบันทึกชุดนี้เป็นยกเลิกแล้ว ทำต่อได้เฉพาะเมื่อแอปปิดไปโดยไม่ตั้งใจเท่านั้น",
  discardInterruptedMock: "ทิ้ง",
};

const hints: ScreenTexts["hints"] = {
  stageTransition: "ขั้นต่อไป: คำถามเฉพาะสาขา (ภาคทฤษฎี 1 / ภาคปฏิบัติ 2) แถบความคืบหน้าด้านซ้ายจะเปลี่ยนเป็นส่วนเฉพาะสาขา 1–2",
  listeningNoBack: "ในส่วนการฟังนี้ ย้อนกลับไปข้อก่อนหน้าและทำเครื่องหมายไม่ได้",
  singleSection: "ก่อนส่งคำตอบ คุณดูและแก้คำตอบได้ทั้งชุด คะแนนและคำอธิบายจะแสดงหลังส่งคำตอบ",
  plays: "เล่นเสียงได้สูงสุด {n} ครั้งต่อข้อ ส่วนที่จบแล้วจะกลับไปไม่ได้ คะแนนและคำอธิบายจะแสดงหลังส่งคำตอบ",
};

const pace: ScreenTexts["pace"] = {
  idleTitle: "ยังอยู่ไหม?",
  idleActivePrompt: "ไม่มีการใช้งานเกิน 30 วินาที ถ้ายังคิดอยู่ กด ฉันอยู่ ภายใน 5 วินาที",
  imHereBtn: "ฉันอยู่",
  idleExpiredBody: "ไม่มีการตอบสนองเกิน 5 วินาที — จับเวลาข้อนี้หยุดไว้ที่ 5 วินาที กด ฉันอยู่ เพื่อจับเวลาต่อจากวินาทีที่ 6",
  secPerQuestion: "{n} วินาที / ข้อ",
};

const feedback: ScreenTexts["feedback"] = {
  feedbackBtn: "ส่งความคิดเห็น",
  feedbackTitle: "ส่งความคิดเห็น",
  feedbackSubtitle: "พบคำตอบผิด คำแปลมีปัญหา หรือมีข้อเสนอสำหรับแอป? บอกเราได้เลย",
  closeLabel: "ปิด",
  nameLabel: "ชื่อของคุณ",
  namePlaceholder: "ให้เราเรียกคุณว่าอะไร",
  emailLabel: "อีเมลของคุณ",
  emailPlaceholder: "อีเมลสำหรับรับคำตอบ",
  topicLabel: "เรื่อง",
  topics: { question: "คำถามหรือตำรา", other: "เรื่องอื่น ๆ" },
  msgLabel: "ข้อความ",
  msgPlaceholder: "บอกเลขข้อ รายละเอียดปัญหา หรือข้อเสนอ...",
  attachLabel: "ไฟล์แนบ (ไม่บังคับ · รูปภาพ / PDF ไม่เกิน 3 ไฟล์)",
  pickFiles: "แนบรูปหรือไฟล์",
  removeFile: "ลบ",
  submitBtn: "ส่งความคิดเห็น",
  sendingBtn: "กำลังส่ง…",
  errInvalidName: "กรุณากรอกชื่อ (ไม่เกิน 80 ตัวอักษร)",
  errInvalidEmail: "กรุณากรอกอีเมลที่ถูกต้องสำหรับรับคำตอบ",
  errInvalidMsg: "กรุณากรอกข้อความ (ไม่เกิน 3000 ตัวอักษร)",
  errNetwork: "ส่งไม่สำเร็จ กรุณาตรวจการเชื่อมต่อแล้วลองอีกครั้ง",
  errMaxFiles: "แนบได้ไม่เกิน 3 ไฟล์",
  errUnsupportedFile: "ไม่รองรับไฟล์ประเภทนี้ เลือกรูปภาพ PDF TXT หรือเอกสาร Word",
  errTooLarge: "ไฟล์ใหญ่เกินไป — แต่ละไฟล์ต้องไม่เกิน 700 KB",
  errRate: "ส่งบ่อยเกินไป กรุณารอสักครู่แล้วลองใหม่",
  okTitle: "ส่งความคิดเห็นแล้ว",
  okDesc: "ได้รับแล้ว! เราจะตอบกลับทางอีเมลภายใน 3 วัน",
  okDone: "เสร็จ",
};

const screens: ScreenTexts = { runner, chromeMode, hints, pace, feedback };

export default screens;
