// Inside the desktop shell a reload would drop the running exam's screen, so
// the browser's reload keys (F5, Ctrl+R, Cmd+R) are cancelled there.

export function isReloadKey(event: Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey">): boolean {
  if (event.key === "F5") return true;
  return (event.key === "r" || event.key === "R") && (event.ctrlKey || event.metaKey);
}

export function installReloadGuard(target: Window = window): () => void {
  const onKey = (event: KeyboardEvent) => {
    if (isReloadKey(event)) event.preventDefault();
  };
  target.addEventListener("keydown", onKey);
  return () => target.removeEventListener("keydown", onKey);
}
