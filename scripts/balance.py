#!/usr/bin/env python3
"""Balance report: many seeded headless autopilot matches of both modes, one process per match on
every core, summed up per mode and difficulty as a table and as a plot picture (SVG, and PNG when
ImageMagick is there).

usage: balance.py GAME [--island N] [--arena N] [--jobs J] [--out DIR] [--first-seed S]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

DIFFICULTIES = ["easy", "normal", "hard"]
MODES = {0: "battle royale", 1: "deathmatch"}
CAUSES = ["bots", "zone", "falls", "cars", "other"]
MATCH_TIMEOUT = 900  # wall seconds one match may take before it counts as stuck

RESULT = re.compile(r"^result: (\S+) kills=(\d+) time=([0-9.]+)", re.M)
STATS = re.compile(r"stats: dealt (\d+) damage, took (\d+) damage in the match")


def play(game, out, mode, difficulty, seed):
    data = os.path.join(out, f"m{mode}-d{difficulty}-s{seed}")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    cmd = [game, "--headless", "--autoplay", "--scene", "0", "--seed", str(seed), "--mode", str(mode),
           "--difficulty", str(difficulty), "--data-dir", data]
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=MATCH_TIMEOUT)
        stdout, log = p.stdout, p.stderr
    except subprocess.TimeoutExpired as e:
        stdout, log = "", (e.stderr or b"").decode("utf-8", "replace") if isinstance(e.stderr, bytes) else (e.stderr or "")
    with open(os.path.join(data, "log.txt"), "w") as f:
        f.write(log)
    return parse(mode, difficulty, seed, stdout, log)


def causes_of_death(log, player):
    """Every death of the player in the log, by cause (one at most in battle royale; a deathmatch
    player respawns)."""
    found = []
    for m in re.finditer(r"kill: (.*?) -> " + re.escape(player) + r" weapon (\d+)", log):
        killer = m.group(1)
        if killer == "ZONE":
            found.append("zone")
        elif killer in ("FALL", "Fall"):
            found.append("falls")
        elif killer in ("CAR", "Car"):
            found.append("cars")
        elif killer:
            found.append("bots")
        else:
            found.append("other")
    return found


def parse(mode, difficulty, seed, stdout, log):
    r = {"mode": mode, "difficulty": difficulty, "seed": seed, "result": "none", "kills": 0, "time": 0.0,
         "took": None, "dealt": None, "deaths": []}
    m = RESULT.search(stdout)
    if m:
        r["result"], r["kills"], r["time"] = m.group(1), int(m.group(2)), float(m.group(3))
    m = STATS.search(log)
    if m:
        r["dealt"], r["took"] = int(m.group(1)), int(m.group(2))
    r["deaths"] = causes_of_death(log, "Robot")
    if mode == 0 and r["result"] == "defeat" and not r["deaths"]:
        r["deaths"] = ["other"]
    return r


def mean(values):
    values = [v for v in values if v is not None]
    return sum(values) / len(values) if values else None


def fmt(v, digits=1):
    return "-" if v is None else f"{v:.{digits}f}"


def summarise(results):
    rows = []
    for mode in MODES:
        for d, name in enumerate(DIFFICULTIES):
            rs = [r for r in results if r["mode"] == mode and r["difficulty"] == d]
            if not rs:
                continue
            wins = sum(1 for r in rs if r["result"] in ("victory", "tdm-victory"))
            ended = sum(1 for r in rs if r["result"] != "none")
            deaths = {c: sum(r["deaths"].count(c) for r in rs) for c in CAUSES}
            rows.append({
                "mode": MODES[mode], "difficulty": name, "matches": len(rs), "ended": ended,
                "win": 100.0 * wins / len(rs), "kills": mean([r["kills"] for r in rs]),
                "dealt": mean([r["dealt"] for r in rs]), "took": mean([r["took"] for r in rs]),
                "survival": mean([r["time"] for r in rs]), "deaths": deaths,
            })
    return rows


def table(rows):
    head = ("mode", "difficulty", "matches", "ended", "win %", "kills", "dealt", "taken", "survival s") + tuple(
        f"died: {c}" for c in CAUSES)
    lines = [head]
    for r in rows:
        lines.append((r["mode"], r["difficulty"], str(r["matches"]), str(r["ended"]), fmt(r["win"]), fmt(r["kills"], 2),
                      fmt(r["dealt"], 0), fmt(r["took"], 0), fmt(r["survival"], 0)) +
                     tuple(str(r["deaths"][c]) for c in CAUSES))
    widths = [max(len(l[i]) for l in lines) for i in range(len(head))]
    out = []
    for k, l in enumerate(lines):
        out.append("  ".join(c.rjust(w) if i > 1 else c.ljust(w) for i, (c, w) in enumerate(zip(l, widths))))
        if k == 0:
            out.append("  ".join("-" * w for w in widths))
    return "\n".join(out)


def plot(rows, path):
    """Six panels, one bar per mode and difficulty: win rate, kills, damage dealt, damage taken,
    survival, and the causes of death stacked."""
    panels = [("win rate %", lambda r: r["win"]), ("kills per match", lambda r: r["kills"] or 0.0),
              ("damage dealt", lambda r: r["dealt"] or 0.0), ("damage taken", lambda r: r["took"] or 0.0),
              ("survival s", lambda r: r["survival"] or 0.0), ("deaths by cause", None)]
    colours = ["#4caf50", "#ff9800", "#f44336"]
    cause_colours = {"bots": "#3f51b5", "zone": "#e91e63", "falls": "#795548", "cars": "#009688", "other": "#9e9e9e"}
    pw, ph, pad, cols = 420, 260, 50, 3
    nrows = (len(panels) + cols - 1) // cols
    w, h = pad + cols * (pw + pad), pad + nrows * (ph + pad) + 40
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" font-family="sans-serif" font-size="12">',
           f'<rect width="{w}" height="{h}" fill="white"/>',
           f'<text x="{w / 2}" y="24" text-anchor="middle" font-size="18">Autopilot balance report</text>']
    for k, (title, value) in enumerate(panels):
        x0 = pad + (k % cols) * (pw + pad)
        y0 = pad + 10 + (k // cols) * (ph + pad)
        stacked = value is None
        totals = [sum(r["deaths"].values()) if stacked else value(r) for r in rows]
        top = max(totals + [1e-9]) * 1.15
        svg.append(f'<rect x="{x0}" y="{y0}" width="{pw}" height="{ph}" fill="none" stroke="#888"/>')
        svg.append(f'<text x="{x0 + pw / 2}" y="{y0 - 6}" text-anchor="middle" font-size="14">{title}</text>')
        bw = pw / (max(len(rows), 1) * 1.4 + 0.4)
        for i, r in enumerate(rows):
            bx = x0 + bw * (0.4 + i * 1.4)
            base = y0 + ph - 20
            if stacked:
                for c in CAUSES:
                    bh = (ph - 30) * r["deaths"][c] / top
                    if bh > 0:
                        svg.append(f'<rect x="{bx:.1f}" y="{base - bh:.1f}" width="{bw:.1f}" height="{bh:.1f}" '
                                   f'fill="{cause_colours[c]}"/>')
                    base -= bh
            else:
                bh = (ph - 30) * totals[i] / top
                svg.append(f'<rect x="{bx:.1f}" y="{base - bh:.1f}" width="{bw:.1f}" height="{bh:.1f}" '
                           f'fill="{colours[DIFFICULTIES.index(r["difficulty"])]}"/>')
                base -= bh
            svg.append(f'<text x="{bx + bw / 2:.1f}" y="{base - 4:.1f}" text-anchor="middle">{totals[i]:.{0 if stacked else 1}f}</text>')
            label = ("BR " if r["mode"] == "battle royale" else "TDM ") + r["difficulty"][0].upper()
            svg.append(f'<text x="{bx + bw / 2:.1f}" y="{y0 + ph - 6}" text-anchor="middle">{label}</text>')
    x = pad
    for i, d in enumerate(DIFFICULTIES):
        svg.append(f'<rect x="{x}" y="{h - 30}" width="14" height="14" fill="{colours[i]}"/>')
        svg.append(f'<text x="{x + 20}" y="{h - 18}">{d}</text>')
        x += 90
    for c in CAUSES:
        svg.append(f'<rect x="{x}" y="{h - 30}" width="14" height="14" fill="{cause_colours[c]}"/>')
        svg.append(f'<text x="{x + 20}" y="{h - 18}">died: {c}</text>')
        x += 110
    svg.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(svg))
    png = os.path.splitext(path)[0] + ".png"
    tool = shutil.which("convert")
    if tool and subprocess.run([tool, path, png], capture_output=True).returncode == 0:
        return [path, png]
    return [path]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("game")
    ap.add_argument("--island", type=int, default=int(os.environ.get("BALANCE_ISLAND", 102)),
                    help="battle royales in all, shared by the three difficulties")
    ap.add_argument("--arena", type=int, default=int(os.environ.get("BALANCE_ARENA", 15)),
                    help="deathmatches in all, shared by the three difficulties")
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("BALANCE_JOBS", os.cpu_count() or 2)))
    ap.add_argument("--out", default=os.environ.get("BALANCE_OUT", "build/balance"))
    ap.add_argument("--first-seed", type=int, default=1)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    runs = []
    for mode, count in ((0, a.island), (1, a.arena)):
        for k in range(count):
            runs.append((mode, k % 3, a.first_seed + k // 3))
    print(f"balance: {len(runs)} matches ({a.island} battle royale, {a.arena} deathmatch) on {a.jobs} cores",
          flush=True)
    start = time.time()
    done = []
    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = [pool.submit(play, a.game, a.out, *run) for run in runs]
        for f in futures:
            done.append(f.result())
    wall = time.time() - start
    rows = summarise(done)
    print(table(rows))
    pictures = plot(rows, os.path.join(a.out, "balance.svg"))
    stuck = sum(1 for r in done if r["result"] == "none")
    print(f"balance: {len(done)} matches in {wall:.0f} s wall; {stuck} without a result; "
          f"plot: {', '.join(pictures)}; logs: {a.out}")
    if all(r["dealt"] is None for r in done):
        print("balance: damage shows '-': no match logged its damage figures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
