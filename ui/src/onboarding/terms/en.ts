// The terms of service and privacy policy in English.
import type { TermsDocument } from "../termsDocuments";
import { TERMS_DATE, TERMS_VERSION } from "../consentKeys";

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

export default en;
