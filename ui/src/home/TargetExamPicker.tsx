// The list of exams the learner prepares for, one check box per exam of the
// catalogue; the home screen keeps the checked ones at hand.
import type { CatalogExam } from "../catalog";
import { homeText } from "../locale/uiText";
import { DialogActionButton } from "../shell/buttons";
import { ModalDialog } from "../shell/ModalDialog";

export interface TargetExamPickerProps {
  exams: readonly CatalogExam[];
  selected: readonly string[];
  language: string;
  onToggle: (examId: string) => void;
  onClose: () => void;
}

export function TargetExamPicker({ exams, selected, language, onToggle, onClose }: TargetExamPickerProps) {
  const home = homeText(language);
  return (
    <ModalDialog title={home.manageExamsTitle} width={620} language={language} onBackdrop={onClose} className="zv-target-picker">
      <p className="zv-target-desc">{home.manageExamsDesc}</p>
      <ul className="zv-target-list">
        {exams.map((exam) => (
          <li key={exam.id}>
            <label className="zv-target-item">
              <input type="checkbox" checked={selected.includes(exam.id)} onChange={() => onToggle(exam.id)} />
              <span>{exam.name}</span>
            </label>
          </li>
        ))}
      </ul>
      <div className="zv-target-actions">
        <DialogActionButton look="blue" onClick={onClose}>
          {home.done}
        </DialogActionButton>
      </div>
    </ModalDialog>
  );
}
