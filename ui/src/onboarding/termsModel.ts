// The terms screen's rules: a three-second wait, reading to the end, and a
// tick that is only possible (and only kept) while both are done.

export const TERMS_WAIT_SECONDS = 3;

export interface TermsState {
  wait: number;
  read: boolean;
  ticked: boolean;
}

export function initialTermsState(hasValidConsent: boolean): TermsState {
  return hasValidConsent ? { wait: 0, read: true, ticked: true } : { wait: TERMS_WAIT_SECONDS, read: false, ticked: false };
}

export function canTick(state: TermsState): boolean {
  return state.wait === 0 && state.read;
}

export type TermsAction = { type: "tick" } | { type: "read"; read: boolean } | { type: "toggle"; checked: boolean };

export function reduceTerms(state: TermsState, action: TermsAction): TermsState {
  let next: TermsState;
  switch (action.type) {
    case "tick":
      next = { ...state, wait: Math.max(0, state.wait - 1) };
      break;
    case "read":
      // Once read, the text stays read.
      next = { ...state, read: state.read || action.read };
      break;
    case "toggle":
      next = { ...state, ticked: action.checked && canTick(state) };
      break;
  }
  return canTick(next) ? next : { ...next, ticked: false };
}

/** The text counts as read when it barely overflows its view or is scrolled to within 40 pixels of its end. */
export function hasReadToEnd(box: { scrollHeight: number; clientHeight: number; scrollTop: number }): boolean {
  return box.scrollHeight - box.clientHeight <= 12 || box.scrollTop + box.clientHeight >= box.scrollHeight - 40;
}
