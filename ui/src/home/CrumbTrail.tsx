// The crumbs of a home record: every crumb but the last that has a target is
// a link back to it. Home and the mode keep their width; longer names give
// way with an ellipsis and show in full on hover.
import "./home.css";
import type { CrumbItem, HomeNav } from "./homeModel";

export function CrumbTrail({ crumbs, onNavigate }: { crumbs: CrumbItem[]; onNavigate: (nav: HomeNav) => void }) {
  return (
    <>
      {crumbs.map((c, i) => (
        <span key={i} className={i < 2 ? "zv-home-crumb zv-home-crumb-fixed" : "zv-home-crumb"}>
          {i > 0 ? <span className="zv-home-crumb-sep">›</span> : null}
          {c.target && i < crumbs.length - 1 ? (
            <button type="button" className="zv-home-crumb-link" title={c.label} onClick={() => onNavigate(c.target!)}>
              {c.label}
            </button>
          ) : (
            <span className="zv-home-crumb-current" title={c.label}>
              {c.label}
            </span>
          )}
        </span>
      ))}
    </>
  );
}
