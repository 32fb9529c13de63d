// A breadcrumb of home records: every crumb but the last is a link.
import "../home/home.css";
import "./results.css";
import type { HomeNav } from "../home/homeModel";
import type { Crumb } from "./resultModel";

export function Breadcrumb({ crumbs, onNavigate }: { crumbs: Crumb[]; onNavigate: (nav: HomeNav) => void }) {
  return (
    <span className="zv-results-crumbs">
      {crumbs.map((c, i) => (
        // Home and the mode keep their width; longer names give way with an ellipsis.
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
    </span>
  );
}
