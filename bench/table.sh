#!/usr/bin/env bash
# The side-by-side table (Markdown) from the results files of velmora_bench
# and of ptybench on dialog ("name value" lines); a missing dialog file
# leaves its column empty.
#   bench/table.sh VELMORA_RESULTS [DIALOG_RESULTS]
set -euo pipefail
velmora=$1
dialog=${2:-/dev/null}
[ -r "$dialog" ] || dialog=/dev/null
awk '
  FNR == 1 { file++ }
  file == 1 { v[$1] = $2 }
  file == 2 { d[$1] = $2 }
  function shown(table, key, format) { return (key in table) ? sprintf(format, table[key]) : "-" }
  # target: "" none, "max N" at most N, "min N" at least N, "ratio N" at most N times dialog.
  function row(label, vkey, dkey, format, target, text,    kind, limit, ratio, met) {
    ratio = (vkey in v && dkey in d && d[dkey] > 0) ? sprintf("%.2f", v[vkey] / d[dkey]) : "-"
    split(target, kind, " ")
    met = ""
    if (kind[1] == "max" && vkey in v) met = v[vkey] <= kind[2] ? "yes" : "no"
    if (kind[1] == "min" && vkey in v) met = v[vkey] >= kind[2] ? "yes" : "no"
    if (kind[1] == "ratio" && ratio != "-") met = ratio + 0 <= kind[2] ? "yes" : "no"
    printf "| %s | %s | %s | %s | %s | %s |\n", label, shown(v, vkey, format), shown(d, dkey, format), ratio, text, met
  }
  # The greedy floor of the same cells beside what was sent; the first
  # frames carry the target of at most 1.15 times the floor.
  function floor_rows(label, key, format, target) {
    row(label ": greedy floor of the same cells, bytes", key ".floor_bytes", "", format, "", "")
    row(label ": sent over the floor", key ".over_floor", "", "%.2f", target ? "max 1.15" : "", target ? "at most 1.15x the floor" : "")
  }
  END {
    print "| Figure | velmora | dialog --form | velmora/dialog | Target | Met |"
    print "|---|---:|---:|---:|---|---|"
    row("First frame, bytes", "title.bytes", "frame.bytes", "%.0f", "ratio 1", "no larger than dialog")
    floor_rows("First frame, UTF-8, xterm-256color", "frame_utf8", "%.0f", 1)
    row("First frame, CP437 (`--charset=cp437`), xterm-256color, bytes", "frame_cp437.bytes", "", "%.0f", "", "")
    floor_rows("First frame, CP437 (`--charset=cp437`), xterm-256color", "frame_cp437", "%.0f", 1)
    row("First frame, CP437, TERM=ansi, bytes", "frame_ansi.bytes", "", "%.0f", "", "")
    floor_rows("First frame, CP437, TERM=ansi", "frame_ansi", "%.0f", 1)
    row("First complete screen, median of 15 in turns, ms", "title.median_ms", "frame.median_ms", "%.2f", "ratio 1", "no slower than dialog")
    row("Wake-ups a second waiting at the title", "idle_title.wakeups_per_second", "idle.wakeups_per_second", "%.1f", "max 1.5", "at most 1.5")
    row("Wake-ups a second waiting at the main menu", "idle_menu.wakeups_per_second", "idle.wakeups_per_second", "%.1f", "max 1.5", "at most 1.5")
    row("Wake-ups a second waiting in the form (field 1)", "idle_form.wakeups_per_second", "idle.wakeups_per_second", "%.1f", "max 1.5", "at most 1.5")
    row("CPU waiting at the title, % of a core over 5 s", "idle_title.cpu_percent", "idle.cpu_percent", "%.3f", "max 0.02", "under 0.02%")
    row("CPU waiting at the main menu, %", "idle_menu.cpu_percent", "idle.cpu_percent", "%.3f", "max 0.02", "under 0.02%")
    row("CPU waiting in the form (field 1), %", "idle_form.cpu_percent", "idle.cpu_percent", "%.3f", "max 0.02", "under 0.02%")
    row("Under wine: CPU waiting at the title, velmora.exe alone, %", "wine.idle.cpu_percent", "", "%.3f", "", "")
    row("Under wine: CPU waiting at the title, with the console and server of wine, %", "wine.idle_with_helpers.cpu_percent", "", "%.3f", "", "")
    row("Under wine: wake-ups a second waiting at the title, velmora.exe alone", "wine.idle.wakeups_per_second", "", "%.1f", "", "")
    row("Typed key to screen, median of 50, ms", "typed.median_ms", "typed.median_ms", "%.3f", "ratio 1.5", "at most 1.5x dialog")
    row("Typed key to screen, worst of 50, ms", "typed.worst_ms", "typed.worst_ms", "%.3f", "", "")
    row("Bytes per typed key (mean of 50)", "typed.bytes", "typed.bytes", "%.1f", "ratio 1", "no more than dialog")
    floor_rows("Bytes per typed key", "typed", "%.1f", 0)
    row("Backspace to screen, median of 48, ms", "backspace.median_ms", "other.median_ms", "%.3f", "", "")
    row("Bytes per Backspace", "backspace.bytes", "other.bytes", "%.1f", "", "")
    floor_rows("Bytes per Backspace", "backspace", "%.1f", 0)
    row("Main menu bar move (Down/Up), median of 50, ms", "menu.median_ms", "", "%.3f", "", "")
    row("Main menu bar move, worst of 50, ms", "menu.worst_ms", "", "%.3f", "", "")
    row("Bytes per main menu bar move", "menu.bytes", "", "%.1f", "", "")
    floor_rows("Bytes per main menu bar move", "menu", "%.1f", 0)
    row("Form page 1 from the Enter on the menu, bytes", "page.bytes", "", "%.0f", "", "")
    row("Form page 1 from the Enter on the menu, ms (median of 10)", "page.median_ms", "", "%.1f", "", "")
    row("Whole application from a key script, bytes", "whole.bytes", "", "%.0f", "", "")
    row("Whole application from a key script, ms", "whole.ms", "", "%.1f", "", "")
    row("Lone Esc acts, median of 10, ms", "esc.median_ms", "quit.first_ms", "%.1f", "max 50", "within 50 ms")
    row("Lone Esc acts, worst of 10, ms", "esc.worst_ms", "", "%.1f", "max 50", "within 50 ms")
    row("Quit sweep, writes a second", "end_screen.writes_per_second", "", "%.1f", "max 60", "at most 60 (a frame each)")
    row("Quit sweep, bytes a second", "end_screen.bytes_per_second", "", "%.0f", "max 20000", "at most 20 KB/s")
    row("Quit sweep, CPU %", "end_screen.cpu_percent", "", "%.2f", "", "")
    row("Esc on the quit screen to the end, bytes (with the rest of the sweep'"'"'s cycle)", "exit.bytes", "", "%.0f", "", "")
    row("Esc on the quit screen to the end: after Bye!, bytes", "exit.after_bye_bytes", "", "%.0f", "", "")
    row("Esc on the quit screen to the end: the reprint on the shell'"'"'s screen, bytes", "exit.reprint_bytes", "", "%.0f", "", "")
    row("960 B/s line: first complete screen, ms", "line960.title.ms", "line960.frame.ms", "%.0f", "", "")
    row("960 B/s line: title to the first page, ms", "line960.page.ms", "", "%.0f", "", "")
    row("960 B/s line: quit sweep, bytes a second", "line960.sweep.bytes_per_second", "", "%.0f", "", "")
    row("960 B/s line: Esc on the quit screen to Bye!, ms", "line960.bye.ms", "", "%.0f", "max 3000", "within 3 s")
    row("960 B/s line: Esc on the quit screen to the end, bytes", "line960.exit.bytes", "", "%.0f", "", "")
    row("5600 B/s line: first complete screen, ms", "line5600.title.ms", "line5600.frame.ms", "%.0f", "", "")
    row("5600 B/s line: title to the first page, ms", "line5600.page.ms", "", "%.0f", "", "")
    row("5600 B/s line: Esc on the quit screen to Bye!, ms", "line5600.bye.ms", "", "%.0f", "", "")
    for (r = 960; r <= 5600; r += 4640) {
      row(r " B/s line: Esc on the quit screen to the end, ms", "line" r ".end.ms", "", "%.0f", "", "")
      for (k = 1; k <= 2; k++) {
        kind = k == 1 ? "6n" : "none"
        who = k == 1 ? "answering only `ESC [ 6 n`" : "answering no request"
        key = "line" r "_" kind
        row(r " B/s line, " who ": title to the first page, ms", key ".page.ms", "", "%.0f", "", "")
        row(r " B/s line, " who ": quit sweep, bytes a second", key ".sweep.bytes_per_second", "", "%.0f", "", "")
        row(r " B/s line, " who ": Esc on the quit screen to Bye!, ms", key ".bye.ms", "", "%.0f",
            r == 960 ? "max 3000" : "", r == 960 ? "within 3 s" : "")
        row(r " B/s line, " who ": Esc on the quit screen to the end, ms", key ".end.ms", "", "%.0f", "", "")
      }
    }
    row("Peak RSS, kB", "rss_kb", "rss_kb", "%.0f", "ratio 1.5", "at most 1.5x dialog")
    row("100 callers at once (`--telnetd`): wall time, first start to last end, ms", "callers.wall_ms", "", "%.0f", "", "")
    row("100 callers at once: time to start all 100, ms", "callers.start_ms", "", "%.1f", "", "")
    row("100 callers at once: CPU of the benchmark'"'"'s client, ms", "callers.client_cpu_ms", "", "%.0f", "", "")
    row("100 callers at once: first frame complete, median, ms", "callers.frame_ms.median", "", "%.1f", "", "")
    row("100 callers at once: first frame complete, worst, ms", "callers.frame_ms.worst", "", "%.1f", "", "")
    row("100 callers at once: first frame with the negotiation, median, bytes", "callers.frame_bytes.median", "", "%.0f", "", "")
    row("100 callers at once: PSS in the form, median, kB", "callers.pss_form_kb.median", "", "%.0f", "", "")
    row("100 callers at once: PSS in the form, worst, kB", "callers.pss_form_kb.worst", "", "%.0f", "", "")
    row("100 callers at once: largest PSS sampled, worst, kB", "callers.pss_peak_kb.worst", "", "%.0f", "", "")
    row("100 callers at once: peak RSS, worst, kB", "callers.rss_peak_kb.worst", "", "%.0f", "", "")
    row("100 callers at once: CPU (utime+stime), median, ms", "callers.cpu_ms.median", "", "%.0f", "", "")
    row("100 callers at once: CPU (utime+stime), worst, ms", "callers.cpu_ms.worst", "", "%.0f", "", "")
    row("100 callers at once: CPU by the scheduler, median, ms", "callers.sched_ms.median", "", "%.1f", "", "")
    row("100 callers at once: CPU by the scheduler, worst, ms", "callers.sched_ms.worst", "", "%.1f", "", "")
    row("100 callers at once: ended with status 0", "callers.exit_0", "", "%.0f", "min 100", "all 100")
    row("100 callers at once: Smith.APP the same as the fixture", "callers.same_app", "", "%.0f", "min 100", "all 100")
    row("100 callers at once: DRAFT.TXT left", "callers.drafts", "", "%.0f", "max 0", "none")
  }
' "$velmora" "$dialog"
