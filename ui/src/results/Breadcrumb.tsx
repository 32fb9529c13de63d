// A breadcrumb of home records in the results screens.
import { CrumbTrail } from "../home/CrumbTrail";
import type { HomeNav } from "../home/homeModel";
import type { Crumb } from "./resultModel";

export function Breadcrumb({ crumbs, onNavigate }: { crumbs: Crumb[]; onNavigate: (nav: HomeNav) => void }) {
  return <CrumbTrail crumbs={crumbs} onNavigate={onNavigate} />;
}
