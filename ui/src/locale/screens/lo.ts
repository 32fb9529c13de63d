// Lao texts of the runner, the live exam's mode switch and hints, the pace
// counter and the feedback form; words follow the term list in dictionaries/lo.ts.
import type { ScreenTexts } from "./screenTexts";

const runner: ScreenTexts["runner"] = {
  clearMockRecord: "ລຶບປະຫວັດເສັງຈຳລອງ",
  closeOverview: "ປິດ",
  confirmPickResetTitle: "ຕັ້ງຄຳຖາມທີ່ເລືອກຄືນໃໝ່ບໍ?",
  confirmPickResetBody: "ຄຳຖາມທີ່ເລືອກ {count} ຂໍ້ ຈະກັບເປັນຍັງບໍ່ຕອບ (ຄວາມໄວສະເລ່ຍ ແລະ ການເກັບໄວ້ຍັງຢູ່). ກັບຄືນບໍ່ໄດ້.",
  digitsOnlyHint: "ປ້ອນໄດ້ສະເພາະຕົວເລກ (0–9).",
  directReturn: "ອອກດຽວນີ້",
  exitResetMode: "ຍົກເລີກການເລືອກ",
  helpExamReview1: "ກົດເກັບໄວ້ຢູ່ລຸ່ມສຸດເພື່ອເກັບຄຳຖາມ (ສະແດງເປັນມຸມພັບສີທອງຢູ່ເລກຂໍ້), ຫຼື ເປີດຄຳຖາມທັງໝົດເພື່ອກັ່ນຕອງຕາມຫົວຂໍ້, ຂໍ້ຜິດ ຫຼື ທີ່ເກັບໄວ້.",
  helpExamReview2: "ໃນໂໝດທົບທວນເສັງຈຳລອງ ທ່ານຫຼິ້ນສຽງຄືນໄດ້ທຸກເວລາ, ອ່ານຄຳອະທິບາຍ ແລະ ປຶ້ມແບບຮຽນ, ຫຼື ລຶບປະຫວັດເສັງຈຳລອງທັງຊຸດ.",
  helpPracticeTip: "ກົດເກັບໄວ້ຢູ່ລຸ່ມສຸດເພື່ອເກັບຄຳຖາມນີ້, ຫຼື ເປີດຄຳຖາມທັງໝົດເພື່ອໄປຕາມຫົວຂໍ້ ຫຼື ກັ່ນຕອງຂໍ້ຜິດ ແລະ ທີ່ເກັບໄວ້.",
  menuShort: "ເມນູ",
  noWrongOrFavInSection: "ຫົວຂໍ້ນີ້ຍັງບໍ່ມີຂໍ້ຜິດ ຫຼື ຄຳຖາມທີ່ເກັບໄວ້.",
  onlyWrongOrFav: "ສະເພາະຂໍ້ຜິດ ແລະ ທີ່ເກັບໄວ້",
  pickReset: "ເລືອກເພື່ອຕັ້ງຄືນໃໝ່",
  questionOverviewBtn: "ຄຳຖາມທັງໝົດ",
  resetPickedBtn: "ຕັ້ງທີ່ເລືອກຄືນໃໝ່",
  resetThisQuestion: "ຕັ້ງຂໍ້ນີ້ຄືນໃໝ່",
  submitShort: "ສົ່ງຄຳຕອບ",
  submittedTag: "ສົ່ງແລ້ວ",
  switchSection: "ຫົວຂໍ້",
  zoomImageBtn: "ຂະຫຍາຍຮູບ",
};

const chromeMode: ScreenTexts["chromeMode"] = {
  toggleLabel: "ພາສາຂອງປຸ່ມໃນເສັງຈຳລອງ",
  strictLabel: "ພາສາອັງກິດທາງການ (ແບບເສັງແທ້)",
  bilingualLabel: "ອັງກິດ + ຄຳແນະນຳພາສາລາວ",
  midExamLockedNote: "ປ່ຽນພາສາເສັງລະຫວ່າງເສັງຈຳລອງແບບ Prometric ບໍ່ໄດ້. ປຸ່ມຄວບຄຸມ ແລະ ໜ້າຕ່າງຢືນຢັນຍັງເປັນພາສາອັງກິດທາງການ.",
  preExamChromeNotice: "ເສັງຈຳລອງໃຊ້ລະບົບພາສາສອງຊັ້ນຂອງ Prometric: ເນື້ອໃນຄຳຖາມໃຊ້ພາສາເສັງທີ່ເລືອກ, ສ່ວນປຸ່ມຄວບຄຸມ ແລະ ໜ້າຕ່າງຢືນຢັນໃຊ້ພາສາອັງກິດທາງການ (ປ່ຽນພາສາລະຫວ່າງເສັງບໍ່ໄດ້).",
  exitExamHint: "ການອອກເອງຈະຈົບຄັ້ງນີ້ໂດຍບໍ່ມີຄະແນນ ແລະ ບັນທຶກຊຸດນີ້ເປັນປະລະແລ້ວ; ເຮັດຕໍ່ໄດ້ສະເພາະເມື່ອແອັບປິດໂດຍບໍ່ຕັ້ງໃຈເທົ່ານັ້ນ.",
  discardInterruptedMock: "ຖິ້ມ",
};

const hints: ScreenTexts["hints"] = {
  stageTransition: "ຂັ້ນຕໍ່ໄປ: ຄຳຖາມສະເພາະຂະແໜງ (ທິດສະດີ 1 / ພາກປະຕິບັດ 2). ແຖບຄວາມຄືບໜ້າເບື້ອງຊ້າຍຈະປ່ຽນເປັນພາກສະເພາະຂະແໜງ 1–2.",
  listeningNoBack: "ໃນພາກການຟັງນີ້ ກັບໄປຂໍ້ກ່ອນໜ້າ ແລະ ໝາຍໄວ້ບໍ່ໄດ້.",
  singleSection: "ກ່ອນສົ່ງຄຳຕອບ ທ່ານເບິ່ງ ແລະ ແກ້ຄຳຕອບໄດ້ທົ່ວທັງຊຸດ. ຜົນ ແລະ ຄຳອະທິບາຍຈະສະແດງຫຼັງສົ່ງຄຳຕອບ.",
  plays: "ຫຼິ້ນສຽງໄດ້ສູງສຸດ {n} ເທື່ອຕໍ່ຂໍ້. ພາກທີ່ຈົບແລ້ວຈະກັບໄປບໍ່ໄດ້. ຜົນ ແລະ ຄຳອະທິບາຍຈະສະແດງຫຼັງສົ່ງຄຳຕອບ.",
};

const pace: ScreenTexts["pace"] = {
  idleTitle: "ຍັງຢູ່ບໍ?",
  idleActivePrompt: "ບໍ່ມີການໃຊ້ງານເກີນ 30 ວິນາທີ. ຖ້າຍັງຄິດຢູ່, ກົດ ຂ້ອຍຢູ່ ພາຍໃນ 5 ວິນາທີ.",
  imHereBtn: "ຂ້ອຍຢູ່",
  idleExpiredBody: "ບໍ່ມີການຕອບສະໜອງເກີນ 5 ວິນາທີ — ເວລາຂອງຂໍ້ນີ້ຢຸດໄວ້ທີ່ 5 ວິນາທີ. ກົດ ຂ້ອຍຢູ່ ເພື່ອຈັບເວລາຕໍ່ຈາກວິນາທີທີ 6.",
  secPerQuestion: "{n} ວິນາທີ / ຂໍ້",
};

const feedback: ScreenTexts["feedback"] = {
  feedbackBtn: "ສົ່ງຄຳຄິດເຫັນ",
  feedbackTitle: "ສົ່ງຄຳຄິດເຫັນ",
  feedbackSubtitle: "ພົບຄຳຕອບຜິດ, ຄຳແປມີບັນຫາ, ຫຼື ມີຄວາມຄິດສຳລັບແອັບ? ບອກພວກເຮົາໄດ້.",
  closeLabel: "ປິດ",
  nameLabel: "ຊື່ຂອງທ່ານ",
  namePlaceholder: "ໃຫ້ພວກເຮົາເອີ້ນທ່ານວ່າຫຍັງ?",
  emailLabel: "ອີເມວຂອງທ່ານ",
  emailPlaceholder: "ອີເມວສຳລັບຮັບຄຳຕອບ",
  topicLabel: "ເລື່ອງ",
  topics: { question: "ຄຳຖາມ ຫຼື ປຶ້ມແບບຮຽນ", other: "ເລື່ອງອື່ນໆ" },
  msgLabel: "ຂໍ້ຄວາມ",
  msgPlaceholder: "ບອກເລກຂໍ້, ລາຍລະອຽດບັນຫາ, ຫຼື ຂໍ້ສະເໜີ...",
  attachLabel: "ໄຟລ໌ແນບ (ບໍ່ບັງຄັບ · ຮູບ / PDF, ບໍ່ເກີນ 3)",
  pickFiles: "ແນບຮູບ ຫຼື ໄຟລ໌",
  removeFile: "ເອົາອອກ",
  submitBtn: "ສົ່ງຄຳຄິດເຫັນ",
  sendingBtn: "ກຳລັງສົ່ງ…",
  errInvalidName: "ກະລຸນາປ້ອນຊື່ (ບໍ່ເກີນ 80 ຕົວອັກສອນ).",
  errInvalidEmail: "ກະລຸນາປ້ອນອີເມວທີ່ຖືກຕ້ອງສຳລັບຮັບຄຳຕອບ.",
  errInvalidMsg: "ກະລຸນາປ້ອນຂໍ້ຄວາມ (ບໍ່ເກີນ 3000 ຕົວອັກສອນ).",
  errNetwork: "ສົ່ງບໍ່ສຳເລັດ. ກະລຸນາກວດການເຊື່ອມຕໍ່ແລ້ວລອງອີກຄັ້ງ.",
  errMaxFiles: "ແນບໄດ້ບໍ່ເກີນ 3 ໄຟລ໌.",
  errUnsupportedFile: "ບໍ່ຮອງຮັບໄຟລ໌ປະເພດນີ້. ເລືອກຮູບ, PDF, TXT ຫຼື ເອກະສານ Word.",
  errTooLarge: "ໄຟລ໌ໃຫຍ່ເກີນໄປ — ແຕ່ລະໄຟລ໌ຕ້ອງບໍ່ເກີນ 700 KB.",
  errRate: "ສົ່ງເລື້ອຍເກີນໄປ. ກະລຸນາລໍຖ້າສອງສາມນາທີ.",
  okTitle: "ສົ່ງຄຳຄິດເຫັນແລ້ວ",
  okDesc: "ໄດ້ຮັບແລ້ວ! ພວກເຮົາຈະຕອບກັບທາງອີເມວພາຍໃນ 3 ມື້.",
  okDone: "ສຳເລັດ",
};

const screens: ScreenTexts = { runner, chromeMode, hints, pace, feedback };

export default screens;
