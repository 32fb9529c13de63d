// Entry point: picks the root the page shows and renders it into #root.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

function Placeholder() {
  return <div style={{ padding: 24, fontFamily: "sans-serif" }}>岚途 ZORVIK</div>;
}

const rootElement = document.getElementById("root");
if (rootElement) {
  createRoot(rootElement).render(
    <StrictMode>
      <Placeholder />
    </StrictMode>,
  );
}
