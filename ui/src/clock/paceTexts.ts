// Texts of the practice pace counter's idle prompt and header figure. They
// belong to the runner alone, so they live here rather than in the shared
// dictionaries; Chinese for zh and zh-TW readers of the prompt, English otherwise.
export interface PaceTexts {
  idleTitle: string;
  idleActivePrompt: string;
  imHereBtn: string;
  idleExpiredBody: string;
  /** "{n}" is the average seconds per question. */
  secPerQuestion: string;
}

const ZH: PaceTexts = {
  idleTitle: "您还在吗？",
  idleActivePrompt: "已超过 30 秒无操作，若仍在思考请点击「我在」继续计时。",
  imHereBtn: "我在",
  idleExpiredBody: "超过 5 秒未响应，本题本次已按 5 秒计入。点击「我在」后将从第 6 秒继续计时。",
  secPerQuestion: "{n} 秒每题",
};

const EN: PaceTexts = {
  idleTitle: "Still there?",
  idleActivePrompt: "No activity for 30+ seconds. If you're still working on it, tap I'm here within 5 seconds.",
  imHereBtn: "I'm here",
  idleExpiredBody: "No activity for over 5 seconds — this question's timer was paused at 5s. Tap I'm here to resume from 6s.",
  secPerQuestion: "{n}s / Q",
};

export function paceTexts(language: string): PaceTexts {
  return language === "zh" ? ZH : EN;
}
