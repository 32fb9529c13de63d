// Pass verdicts and score figures of a paper. A verdict is given only when
// the exam's rule can be applied as stated: a pilot sample, a missing pass
// rate, an empty section or point totals that do not add up give none.
import type { Paper, Question } from "../bank/types";
import { isAnswered, isCorrectAnswer } from "./answerCheck";

export interface PassVerdict {
  passed: boolean;
  passRate: number;
  points?: number;
  maxPoints?: number;
  passingPoints?: number;
}

export interface ScoreCounts {
  correct: number;
  answered: number;
  incorrect: number;
  unanswered: number;
  accuracy: number;
}

export interface ScoreFigures extends ScoreCounts {
  total: number;
  sections: (ScoreCounts & { questions: number })[];
}

type Answers = Readonly<Record<string, unknown>>;

function correctCount(questions: readonly Question[], answers: Answers): number {
  let n = 0;
  for (const q of questions) if (isCorrectAnswer(q, answers[q.id])) n += 1;
  return n;
}

export function evaluatePass(paper: Paper, answers: Answers): PassVerdict | undefined {
  const config = paper.examConfig;
  if (paper.isPilotSample || !config || config.passRate === undefined || config.passRate === null) return undefined;
  const passRate = config.passRate;
  const all = paper.sections.flatMap((s) => s.questions);
  if (all.length === 0) return undefined;

  if (config.scoreBasis === "independent_sections") {
    const ready = paper.sections.every((s) => s.questions.length > 0 && typeof s.passRate === "number");
    if (!ready) return undefined;
    const passed = paper.sections.every((s) => correctCount(s.questions, answers) / s.questions.length >= (s.passRate as number));
    return { passed, passRate };
  }

  if (config.scoreBasis === "weighted_points") {
    const passingPoints = config.passingPoints;
    if (typeof passingPoints !== "number") return undefined;
    let maxPoints = 0;
    let points = 0;
    for (const q of all) {
      if (typeof q.maxPoints !== "number" || !(q.maxPoints > 0)) return undefined;
      maxPoints += q.maxPoints;
      if (isCorrectAnswer(q, answers[q.id])) points += q.maxPoints;
    }
    if (maxPoints !== config.maxPoints) return undefined;
    return { passed: points >= passingPoints, passRate, points, maxPoints, passingPoints };
  }

  return { passed: correctCount(all, answers) / all.length >= passRate, passRate };
}

/** correct × 100 ÷ total, halves rounded up; 0 for no questions. */
export function accuracyPercent(correct: number, total: number): number {
  if (total <= 0) return 0;
  return Math.floor((correct * 100) / total + 0.5);
}

function counts(questions: readonly Question[], answers: Answers): ScoreCounts & { questions: number } {
  const correct = correctCount(questions, answers);
  const answered = questions.filter((q) => isAnswered(answers[q.id])).length;
  return {
    questions: questions.length,
    correct,
    answered,
    incorrect: Math.max(0, answered - correct),
    unanswered: Math.max(0, questions.length - answered),
    accuracy: accuracyPercent(correct, questions.length),
  };
}

/**
 * Result figures, overall and per section. The overall `answered` counts
 * only answers to questions of this paper: an answer map can hold values of
 * questions that are no longer on it (a sub-paper, an updated pack).
 */
export function scoreFigures(paper: Paper, answers: Answers): ScoreFigures {
  const sections = paper.sections.map((s) => counts(s.questions, answers));
  const all = counts(
    paper.sections.flatMap((s) => s.questions),
    answers,
  );
  return {
    total: all.questions,
    correct: all.correct,
    answered: all.answered,
    incorrect: all.incorrect,
    unanswered: all.unanswered,
    accuracy: all.accuracy,
    sections,
  };
}
