// Escape for the dialogs that draw their own panel instead of ModalDialog
// (the update and download dialogs, which may open over any screen, even over
// another dialog). Only the shown dialog opened last hears the key, and a key
// that an inner control has already taken (a drop-down, a ModalDialog) is
// left alone.
import { useEffect, useRef } from "react";

interface Entry {
  handler: (() => void) | undefined;
}

const stack: Entry[] = [];

function onKeyDown(event: KeyboardEvent): void {
  if (event.key !== "Escape" || event.defaultPrevented) return;
  const top = stack[stack.length - 1];
  if (!top?.handler) return;
  event.preventDefault();
  top.handler();
}

/**
 * While `shown`, Escape runs `handler`; a shown dialog without a handler
 * (no way out just now) keeps the key from the dialogs under it.
 */
export function useEscapeKey(shown: boolean, handler: (() => void) | undefined): void {
  const entry = useRef<Entry>({ handler });
  entry.current.handler = handler;
  useEffect(() => {
    if (!shown) return;
    const own = entry.current;
    stack.push(own);
    if (stack.length === 1) document.addEventListener("keydown", onKeyDown);
    return () => {
      stack.splice(stack.indexOf(own), 1);
      if (stack.length === 0) document.removeEventListener("keydown", onKeyDown);
    };
  }, [shown]);
}
