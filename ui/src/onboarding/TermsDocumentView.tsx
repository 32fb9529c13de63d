// A terms document drawn as text: the preamble (its second paragraph in
// bold), then each section with its heading, paragraphs and bullets.
import type { TermsDocument } from "./termsDocuments";

export function TermsDocumentView({ doc, compact = false }: { doc: TermsDocument; compact?: boolean }) {
  return (
    <div className={`zv-ob-doc ${compact ? "zv-compact" : ""}`}>
      <p>{doc.preamble[0]}</p>
      <p>
        <strong>{doc.preamble[1]}</strong>
      </p>
      {doc.sections.map((section) => (
        <section key={section.id} id={`terms-${section.id}`}>
          <h3>{section.heading}</h3>
          {section.paragraphs.map((p, i) => (
            <p key={i}>{p}</p>
          ))}
          {section.bullets ? (
            <ul>
              {section.bullets.map((b, i) => (
                <li key={i}>{b}</li>
              ))}
            </ul>
          ) : null}
        </section>
      ))}
    </div>
  );
}
