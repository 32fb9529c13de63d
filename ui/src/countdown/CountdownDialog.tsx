// The schedule form in a modal dialog.
import { homeText } from "../locale/uiText";
import { ModalDialog } from "../shell/ModalDialog";
import { CountdownForm, type CountdownFormProps } from "./CountdownForm";

export type CountdownDialogProps = Omit<CountdownFormProps, "embedded" | "onClose"> & { onClose: () => void };

export function CountdownDialog(props: CountdownDialogProps) {
  return (
    <ModalDialog title={homeText(props.uiLang).countdownModalTitle} width={600} language={props.uiLang} onBackdrop={props.onClose} className="zv-cd-modal">
      <CountdownForm {...props} embedded={false} />
    </ModalDialog>
  );
}
