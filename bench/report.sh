#!/bin/sh
# make bench: every speed goal of the handset measured in one run and printed side by side.
#   bench/report.sh BUILD_DIR [FIGURES_FILE]
# Wall times come from the programs themselves; instruction counts from callgrind (valgrind):
# ppc_measure runs the boot uninstrumented and collects only inside the measured handlers
# (bench/measure/Probes.h), and the count is the collected total divided by the calls. A goal that
# is missed is printed as FAIL; the exit code is non-zero for it only with BENCH_STRICT=1.
set -u
build=${1:?usage: bench/report.sh BUILD_DIR [FIGURES_FILE]}
bin=$build/bin
out=$build/bench-results
figures=${2:-$out/figures.txt}
mkdir -p "$out"
export PPC_MODULE_DIR="$build/modules"

die() { echo "bench: $*" >&2; exit 2; }
command -v valgrind >/dev/null 2>&1 || die "valgrind is missing (make bench installs it)"

# value KEY FILE: the number after "KEY " in a driver's output.
value() { awk -v k="$1" '$1 == k { print $2; exit }' "$2"; }

echo "bench: Google Benchmark (registry next to raw SQLite, cross-thread sends)..."
"$bin/ppc_bench" --benchmark_filter='Registry|Sqlite|CrossThreadSend' --benchmark_format=csv \
  > "$out/google.csv" 2> "$out/google.log" || die "ppc_bench failed, see $out/google.log"
# gb NAME COLUMN: a column of the CSV row of that benchmark (3 real_time, 7 items_per_second).
gb() { awk -F, -v n="\"$1\"" -v c="$2" '$1 == n { print $c; exit }' "$out/google.csv"; }

echo "bench: an idle simulated day of the full handset (wall time)..."
"$bin/ppc_measure" idle-day > "$out/idle-day.txt" 2>&1 || die "idle-day failed: $(cat "$out/idle-day.txt")"

modes="refresh watch status paint idle-paint"
echo "bench: instruction counts under callgrind ($modes)..."
for mode in $modes; do
  ( PPC_MODULES_FROM_FILE=1 valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
      --callgrind-out-file="$out/callgrind.$mode" "$bin/ppc_measure" "$mode" \
      > "$out/$mode.txt" 2> "$out/$mode.log"
    echo $? > "$out/$mode.rc" ) &
done
wait
for mode in $modes; do
  [ "$(cat "$out/$mode.rc")" = 0 ] || die "$mode failed: $(grep -v '^==' "$out/$mode.log" | tail -3)"
done
total() { awk '$1 == "totals:" { print $2; exit }' "$out/callgrind.$1"; }
# The status tick's registry commits (the SQLite transaction of each write) are left out.
commits=$(callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind.status" 2>/dev/null |
  awk '/SqliteStore::write\(/ { gsub(",", "", $1); print $1; exit }')

echo "bench: steady heap of the suite's modules..."
"$bin/ppc_heap" > "$out/heap.txt" 2> "$out/heap.log" || die "ppc_heap failed, see $out/heap.log"

awk -v idle="$(value idle_day_wall_s "$out/idle-day.txt")" \
    -v refresh_ir="$(total refresh)" -v refresh_n="$(value calls "$out/refresh.txt")" \
    -v refresh_changed="$(value changed "$out/refresh.txt")" \
    -v watch_ir="$(total watch)" -v watch_n="$(value calls "$out/watch.txt")" \
    -v status_ir="$(total status)" -v status_n="$(value calls "$out/status.txt")" \
    -v commits="${commits:-0}" \
    -v paint_ir="$(total paint)" -v paint_n="$(value calls "$out/paint.txt")" \
    -v idle_paint_ir="$(total idle-paint)" -v idle_paint_n="$(value host_paints "$out/idle-paint.txt")" \
    -v idle_item_paints="$(value item_paints "$out/idle-paint.txt")" \
    -v reg_read="$(gb BM_RegistryPointRead 3)" -v sql_read="$(gb BM_SqlitePointRead 3)" \
    -v reg_write="$(gb BM_RegistryDurableWrite 3)" -v sql_write="$(gb BM_SqliteDurableWrite 3)" \
    -v send_serial="$(gb BM_CrossThreadSend/parallel:0/real_time 7)" \
    -v send_parallel="$(gb BM_CrossThreadSend/parallel:1/real_time 7)" \
    -v resident="$(value resident_heap_bytes "$out/heap.txt")" \
    -v resident_growth="$(value resident_growth_bytes "$out/heap.txt")" \
    -v plugin="$(value plugin_heap_bytes "$out/heap.txt")" \
    -v plugin_growth="$(value plugin_growth_bytes "$out/heap.txt")" \
    -v load="$(cut -d' ' -f1 /proc/loadavg 2>/dev/null)" -v cores="$(nproc)" '
function group(n,   s, neg) {
  n = sprintf("%.0f", n); neg = n < 0; if (neg) n = -n; s = ""
  while (length(n) > 3) { s = "," substr(n, length(n) - 2) s; n = substr(n, 1, length(n) - 3) }
  return (neg ? "-" : "") n s
}
function row(figure, goal, measured, ok) {
  printf "%-52s %-16s %-22s %s\n", figure, goal, measured, ok ? "pass" : "FAIL"
  if (!ok) failed++
}
BEGIN {
  failed = 0
  printf "%-52s %-16s %-22s %s\n", "figure", "goal", "measured", "result"
  row("idle day of the full handset (wall time)", "<= 5 s", sprintf("%.2f s", idle), idle <= 5)
  r = refresh_ir / refresh_n
  row("plug-in refresh check, nothing changed (" refresh_n - refresh_changed "/" refresh_n ")",
      "<= 30,000 Ir", group(r) " Ir", r <= 30000 && refresh_changed == 0)
  w = watch_ir / watch_n
  row("watch tick (" watch_n " ticks)", "<= 20,000 Ir", group(w) " Ir", w <= 20000)
  s = (status_ir - commits) / status_n
  row("status tick without its commits (" status_n " ticks)", "<= 200,000 Ir", group(s) " Ir",
      s <= 200000)
  p = paint_ir / paint_n
  row("Today paint, whole screen (" paint_n " paints)", "<= 2,000,000 Ir", group(p) " Ir", p <= 2000000)
  rr = sql_read / reg_read
  row("registry read vs raw SQLite read", ">= 10x", sprintf("%.1fx (%.0f ns)", rr, reg_read), rr >= 10)
  ww = reg_write / sql_write
  row("registry durable write vs raw SQLite commit", "<= 1.5x", sprintf("%.2fx (%.1f us)", ww, reg_write / 1000), ww <= 1.5)
  row("resident program steady heap", "<= 256 KB", sprintf("%.1f KB", resident / 1024), resident <= 262144)
  row("plug-in steady heap", "<= 320 KB", sprintf("%.1f KB", plugin / 1024), plugin <= 327680)
  printf "\nalso measured (no goal):\n"
  printf "  status tick with its commits: %s Ir (commits %s Ir a tick)\n", group(status_ir / status_n), group(commits / status_n)
  if (idle_paint_n > 0)
    printf "  the idle device repaints the Today screen by itself: %s Ir a repaint (%d screen, %d item paints in 10 min)\n", group(idle_paint_ir / idle_paint_n), idle_paint_n, idle_item_paints
  printf "  cross-thread sends: %s/s serial scheduler, %s/s parallel scheduler\n", group(send_serial), group(send_parallel)
  printf "  heap growth over the steady hour: resident %s bytes, plug-in %s bytes\n", group(resident_growth), group(plugin_growth)
  printf "  machine load while measuring: %s on %s cores (wall times are noisy under load)\n", load, cores
  printf "\n%d of 9 goals missed\n", failed
  exit failed ? 1 : 0
}' > "$figures"
code=$?
cat "$figures"
if [ "$code" -ne 0 ] && [ "${BENCH_STRICT:-0}" = 1 ]; then exit 1; fi
exit 0
