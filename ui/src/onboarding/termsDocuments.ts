// The terms of service and privacy policy shown before first use, one
// document per interface language; a language without its own document uses
// the English one. Every document carries the same version and date.
import { TERMS_DATE, TERMS_VERSION } from "./consentKeys";

export interface TermsSection {
  id: "intro" | "service" | "privacy" | "conduct" | "ip" | "backup" | "disclaimer" | "notices" | "governing";
  heading: string;
  paragraphs: string[];
  bullets?: string[];
}

export interface TermsDocument {
  version: string;
  date: string;
  documentTitle: string;
  versionLabel: string;
  updatedLabel: string;
  preamble: [string, string];
  sections: TermsSection[];
  checkboxTerms: string;
  readStatusDone: string;
  readStatusReading: string;
  agreeHint: string;
  disagreeBtn: string;
  continueBtn: string;
}

const zh: TermsDocument = {
  version: TERMS_VERSION,
  date: TERMS_DATE,
  documentTitle: "岚途 ZORVIK 用户服务协议与隐私政策",
  versionLabel: `版本 ${TERMS_VERSION}`,
  updatedLabel: `更新日期：${TERMS_DATE}`,
  preamble: [
    "欢迎使用岚途 ZORVIK（以下简称“本软件”）。本协议是您与本软件提供方之间就安装、使用本软件及相关服务所订立的协议，同时说明本软件如何处理您的信息。",
    "请您在使用前仔细阅读全部条款，特别是免除或限制责任的条款。勾选同意并继续使用，即表示您已阅读、理解并接受本协议的全部内容。",
  ],
  sections: [
    {
      id: "intro",
      heading: "第一条 适用范围与定义",
      paragraphs: [
        "本协议适用于本软件的桌面客户端及其下载的题库包、语言包、教材与其他内容。",
        "“题库包”指本软件为特定考试科目下载并在本机保存的题目、解析、音频与图片；“学习记录”指您在本软件中产生的作答、收藏、模考成绩与设置。",
      ],
    },
    {
      id: "service",
      heading: "第二条 服务内容",
      paragraphs: ["本软件提供特定技能评价考试与日语基础测试的备考练习、计时模考、答案解析、成绩统计与官方教材阅读等功能。"],
      bullets: [
        "题库包下载完成后，练习与模考可在离线状态下使用；",
        "题库内容依据公开资料整理编写，仅供学习参考，不代表任何考试主办机构的官方试题；",
        "模考成绩与合格判定仅为自我评估，不构成对真实考试结果的任何保证。",
      ],
    },
    {
      id: "privacy",
      heading: "第三条 隐私与数据处理",
      paragraphs: [
        "您的学习记录、考试日程、考生姓名与考号仅保存在本机的应用数据中，本软件不会将其上传至任何服务器。",
        "下载题库包、语言包、字体与教材，或检查软件更新时，本软件会向内容服务器发送必要的请求（如科目代码、语言与版本号），不包含您的学习记录。",
        "只有在您主动提交意见反馈时，您填写的内容、联系方式与您选择附加的图片才会发送给我们，仅用于处理该反馈。",
      ],
    },
    {
      id: "conduct",
      heading: "第四条 使用规范",
      paragraphs: ["您应合法、合理地使用本软件，不得从事下列行为："],
      bullets: [
        "对本软件或题库包进行反向工程、破解、批量提取或再分发；",
        "将本软件内容用于商业培训、出售或其他未经许可的用途；",
        "干扰本软件或相关服务器的正常运行。",
      ],
    },
    {
      id: "ip",
      heading: "第五条 知识产权",
      paragraphs: [
        "本软件及其题目、解析、界面设计与编排的知识产权归提供方或相关权利人所有。官方教材与公开文件的权利归其原权利人所有，本软件仅提供阅读便利。",
        "本软件使用了若干开源组件，这些组件依其各自的开源许可证提供。",
      ],
    },
    {
      id: "backup",
      heading: "第六条 题库更新与数据备份",
      paragraphs: [
        "题库包更新后，发生变动的题目的练习记录可能被重置，以保证记录与新题目一致。",
        "学习记录仅保存在本机，卸载软件、更换设备或系统故障都可能导致记录丢失。请您定期通过“备份和恢复”导出备份文件并妥善保存。",
      ],
    },
    {
      id: "disclaimer",
      heading: "第七条 免责声明与责任限制",
      paragraphs: [
        "本软件按现状提供。我们尽力保证内容准确，但不保证题库与考试实际内容一致，也不保证服务不中断、无错误。",
        "在法律允许的范围内，对于因使用或无法使用本软件而产生的考试结果、数据丢失或其他间接损失，提供方不承担责任。",
      ],
    },
    {
      id: "notices",
      heading: "第八条 通知与条款变更",
      paragraphs: ["本协议可能随功能调整而更新。条款发生实质变更时，本软件会在启动时再次展示新版本并请您重新确认；您不同意新条款的，可停止使用本软件。"],
    },
    {
      id: "governing",
      heading: "第九条 适用法律与其他",
      paragraphs: [
        "本协议的订立、效力与解释适用提供方所在地法律。因本协议产生的争议，双方应先友好协商解决。",
        "本协议任何条款被认定无效的，不影响其余条款的效力。",
      ],
    },
  ],
  checkboxTerms: "我已阅读并同意《岚途 ZORVIK 用户服务协议与隐私政策》的全部内容。",
  readStatusDone: "已浏览全文",
  readStatusReading: "请仔细阅读全文",
  agreeHint: "请先勾选上方同意选项",
  disagreeBtn: "不同意并退出",
  continueBtn: "同意并继续使用",
};

const en: TermsDocument = {
  version: TERMS_VERSION,
  date: TERMS_DATE,
  documentTitle: "ZORVIK Terms of Service & Privacy Policy",
  versionLabel: `Version ${TERMS_VERSION}`,
  updatedLabel: `Updated: ${TERMS_DATE}`,
  preamble: [
    "Welcome to ZORVIK (the \"App\"). These terms form the agreement between you and the provider of the App for installing and using the App and its services, and explain how the App handles your information.",
    "Please read all of the terms before use, in particular those that exclude or limit liability. By ticking the box and continuing, you confirm that you have read, understood and accepted these terms in full.",
  ],
  sections: [
    {
      id: "intro",
      heading: "1. Scope and definitions",
      paragraphs: [
        "These terms apply to the App's desktop client and to the exam packs, language packs, textbooks and other content it downloads.",
        "\"Exam pack\" means the questions, explanations, audio and images that the App downloads for an exam and keeps on this computer; \"study records\" means the answers, saved questions, mock exam results and settings you create in the App.",
      ],
    },
    {
      id: "service",
      heading: "2. The service",
      paragraphs: ["The App offers practice, timed mock exams, answer explanations, score statistics and textbook reading for the Specified Skilled Worker skill tests and the JFT-Basic test."],
      bullets: [
        "Once an exam pack is downloaded, practice and mock exams work offline;",
        "Questions are written from public material for study purposes only and are not official questions of any exam body;",
        "Mock scores and pass results are a self-assessment and guarantee nothing about a real exam.",
      ],
    },
    {
      id: "privacy",
      heading: "3. Privacy and your data",
      paragraphs: [
        "Your study records, exam schedule, candidate name and ID are kept only in the App's data on this computer and are never uploaded by the App.",
        "When the App downloads exam packs, language packs, fonts and textbooks, or checks for updates, it sends the requests this needs (such as the exam code, language and version), without your study records.",
        "Only when you send feedback are the text, contact details and images you chose sent to us, and only to handle that feedback.",
      ],
    },
    {
      id: "conduct",
      heading: "4. Acceptable use",
      paragraphs: ["Use the App lawfully and reasonably. You must not:"],
      bullets: [
        "reverse-engineer, crack, bulk-extract or redistribute the App or its exam packs;",
        "use the App's content for commercial training, resale or other unlicensed purposes;",
        "interfere with the App or the servers behind it.",
      ],
    },
    {
      id: "ip",
      heading: "5. Intellectual property",
      paragraphs: [
        "The App and its questions, explanations, design and arrangement belong to the provider or the respective rights holders. Official textbooks and public documents remain their owners' property; the App only makes them easier to read.",
        "The App uses open-source components, which are provided under their own licences.",
      ],
    },
    {
      id: "backup",
      heading: "6. Pack updates and backups",
      paragraphs: [
        "After an exam pack update, practice records of changed questions may be reset so that records match the new questions.",
        "Study records live only on this computer and can be lost by uninstalling, changing computers or a system failure. Export a backup regularly from \"Backup & Restore\" and keep it safe.",
      ],
    },
    {
      id: "disclaimer",
      heading: "7. Disclaimers and limits of liability",
      paragraphs: [
        "The App is provided as is. We aim for accurate content but do not promise that it matches real exams, nor that the service is uninterrupted or error-free.",
        "To the extent the law allows, the provider is not liable for exam results, lost data or other indirect loss arising from using or being unable to use the App.",
      ],
    },
    {
      id: "notices",
      heading: "8. Notices and changes",
      paragraphs: ["These terms may change as the App changes. After a material change the App shows the new version at start-up and asks you to accept it again; if you do not agree, you may stop using the App."],
    },
    {
      id: "governing",
      heading: "9. Governing law and general terms",
      paragraphs: [
        "These terms are governed by the law of the provider's place of business. Both parties will first try to settle any dispute amicably.",
        "If any term is held invalid, the remaining terms stay in effect.",
      ],
    },
  ],
  checkboxTerms: "I have read and agree to the ZORVIK Terms of Service & Privacy Policy.",
  readStatusDone: "Finished reading",
  readStatusReading: "Please read to the end",
  agreeHint: "Please check the box above to agree",
  disagreeBtn: "Decline & Exit",
  continueBtn: "Agree & Continue",
};

const ja: TermsDocument = {
  version: TERMS_VERSION,
  date: TERMS_DATE,
  documentTitle: "ZORVIK 利用規約・プライバシーポリシー",
  versionLabel: `バージョン ${TERMS_VERSION}`,
  updatedLabel: `更新日：${TERMS_DATE}`,
  preamble: [
    "ZORVIK（以下「本アプリ」）をご利用いただきありがとうございます。本規約は、本アプリおよび関連サービスのインストールと利用について、利用者と本アプリの提供者との間で適用される契約であり、本アプリによる情報の取り扱いについても定めるものです。",
    "ご利用の前に、責任の免除または制限に関する条項を含め、すべての条項をよくお読みください。同意欄にチェックして続行することで、本規約の全内容を読み、理解し、これに同意したものとみなされます。",
  ],
  sections: [
    {
      id: "intro",
      heading: "第1条 適用範囲と定義",
      paragraphs: [
        "本規約は、本アプリのデスクトップクライアントと、本アプリがダウンロードする問題パック、言語パック、教材その他のコンテンツに適用されます。",
        "「問題パック」とは、本アプリが試験科目ごとにダウンロードしてこのコンピューターに保存する問題、解説、音声および画像をいい、「学習記録」とは、本アプリで利用者が作成した解答、保存した問題、模擬試験の結果および設定をいいます。",
      ],
    },
    {
      id: "service",
      heading: "第2条 サービス内容",
      paragraphs: ["本アプリは、特定技能評価試験および JFT-Basic のための練習、時間制限付きの模擬試験、解答解説、成績の集計、公式教材の閲覧を提供します。"],
      bullets: [
        "問題パックのダウンロード後は、練習と模擬試験をオフラインで利用できます。",
        "問題は公開資料をもとに学習用として作成したものであり、試験実施機関の公式問題ではありません。",
        "模擬試験の得点と合否判定は自己評価のためのものであり、実際の試験結果を保証するものではありません。",
      ],
    },
    {
      id: "privacy",
      heading: "第3条 プライバシーとデータの取り扱い",
      paragraphs: [
        "学習記録、試験日程、受験者氏名および受験番号は、このコンピューター上の本アプリのデータにのみ保存され、本アプリがサーバーへ送信することはありません。",
        "問題パック、言語パック、フォント、教材のダウンロードや更新の確認の際には、必要なリクエスト（科目コード、言語、バージョンなど）を送信しますが、学習記録は含まれません。",
        "利用者がフィードバックを送信した場合に限り、入力された内容、連絡先および選択した画像が当方に送信され、そのフィードバックへの対応にのみ使用されます。",
      ],
    },
    {
      id: "conduct",
      heading: "第4条 禁止事項",
      paragraphs: ["本アプリは適法かつ適切にご利用ください。次の行為を禁止します。"],
      bullets: [
        "本アプリまたは問題パックのリバースエンジニアリング、改変、一括抽出、再配布",
        "本アプリのコンテンツの営利目的の講習、販売その他の許諾のない利用",
        "本アプリまたは関連サーバーの運営を妨げる行為",
      ],
    },
    {
      id: "ip",
      heading: "第5条 知的財産権",
      paragraphs: [
        "本アプリおよびその問題、解説、デザイン、構成に関する権利は、提供者または正当な権利者に帰属します。公式教材および公開文書の権利はそれぞれの権利者に帰属し、本アプリは閲覧の便宜を提供するにとどまります。",
        "本アプリはオープンソースのコンポーネントを使用しており、それらはそれぞれのライセンスに基づいて提供されます。",
      ],
    },
    {
      id: "backup",
      heading: "第6条 問題パックの更新とバックアップ",
      paragraphs: [
        "問題パックの更新後、変更された問題の練習記録は、新しい問題と整合させるためにリセットされることがあります。",
        "学習記録はこのコンピューターにのみ保存されるため、アンインストール、機器の変更、システム障害などにより失われることがあります。「バックアップと復元」から定期的にバックアップを書き出し、大切に保管してください。",
      ],
    },
    {
      id: "disclaimer",
      heading: "第7条 免責と責任の制限",
      paragraphs: [
        "本アプリは現状のまま提供されます。内容の正確性に努めますが、実際の試験との一致、サービスの中断や誤りがないことは保証しません。",
        "法令で認められる範囲において、本アプリの利用または利用不能により生じた試験結果、データの消失その他の間接的な損害について、提供者は責任を負いません。",
      ],
    },
    {
      id: "notices",
      heading: "第8条 通知と規約の変更",
      paragraphs: ["本規約は機能の変更に伴い改定されることがあります。重要な変更があった場合は、起動時に新しい版を表示して改めて同意をお願いします。同意されない場合は、本アプリの利用を中止できます。"],
    },
    {
      id: "governing",
      heading: "第9条 準拠法その他",
      paragraphs: [
        "本規約は提供者の所在地の法律に準拠します。本規約に関する紛争は、まず当事者間の協議により解決を図るものとします。",
        "本規約のいずれかの条項が無効とされた場合でも、その他の条項は引き続き効力を有します。",
      ],
    },
  ],
  checkboxTerms: "ZORVIK 利用規約・プライバシーポリシーの全内容を読み、同意します。",
  readStatusDone: "全文を確認済み",
  readStatusReading: "最後までお読みください",
  agreeHint: "上の同意欄にチェックしてください",
  disagreeBtn: "同意しないで終了",
  continueBtn: "同意して続行",
};

export const TERMS_DOCUMENTS: Readonly<Record<string, TermsDocument>> = { zh, ja, en };

export function termsDocument(uiLang: string): TermsDocument {
  return TERMS_DOCUMENTS[uiLang] ?? en;
}
