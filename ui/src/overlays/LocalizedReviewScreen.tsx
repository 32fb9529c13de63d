// The single-question review with the locale overlay of the interface
// language: the question's entry is checked against its Japanese source and
// the review draws the question as that check allows. It also opens the
// textbook of the question's exam.
import type { Question } from "../bank/types";
import { useReviewTextbook } from "../documents/useReviewTextbook";
import { ReviewScreen, type ReviewScreenProps } from "../results/ReviewScreen";
import { localizeQuestion } from "./localize";
import { useLocaleContent, useLocalizedQuestion } from "./useLocaleContent";

function questionOf(props: ReviewScreenProps): { question: Question | undefined; categoryId: string | undefined } {
  const inResult = props.result?.paper.sections.flatMap((s) => s.questions).find((q) => q.id === props.single);
  const entry = inResult ? undefined : props.lookup(props.single);
  const question = inResult ?? entry?.question;
  return { question, categoryId: (props.result?.paper ?? entry?.paper)?.categoryId };
}

export function LocalizedReviewScreen(props: Omit<ReviewScreenProps, "applyOverlay">) {
  const { question, categoryId } = questionOf(props);
  const content = useLocaleContent(categoryId, props.uiLang);
  const shown = useLocalizedQuestion(question, props.uiLang, content);
  const applyOverlay = (q: Question, language: string): Question =>
    shown && q.id === shown.id && language === props.uiLang ? shown : localizeQuestion(q, language, undefined, false);
  const textbook = useReviewTextbook(categoryId, props.uiLang, props.onLangChange);
  return (
    <>
      <ReviewScreen hasDocuments={textbook.hasDocuments} onOpenTextbook={textbook.onOpenTextbook} {...props} applyOverlay={applyOverlay} />
      {textbook.reader}
    </>
  );
}
