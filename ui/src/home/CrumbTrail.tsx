// The crumbs of a home record: every crumb but the last that has a target is
// a link back to it.
import { Breadcrumb } from "../shell/Breadcrumb";
import type { CrumbItem, HomeNav } from "./homeModel";

export function CrumbTrail({ crumbs, onNavigate }: { crumbs: CrumbItem[]; onNavigate: (nav: HomeNav) => void }) {
  return <Breadcrumb items={crumbs.map((c) => ({ label: c.label, onSelect: c.target ? () => onNavigate(c.target!) : undefined }))} />;
}
