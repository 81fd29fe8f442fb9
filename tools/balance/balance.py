#!/usr/bin/env python3
"""Balance tables of Lanesmith: writes assets/Datas/*.csv from the curves below and
simulates players climbing them, so a designer can retune a curve and see what it does.

    tools/balance/balance.py            # write the four tables, print the report
    tools/balance/balance.py --check    # only print the report for the tables on disk

The simulation uses the monster multipliers of assets/tuning.json (MonsterController)
when that file has them, otherwise the defaults below; keep both in step.
"""
import argparse
import json
import math
import os
import random
import statistics
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATAS = os.path.join(ROOT, "assets", "Datas")

# Monster spawner multipliers the combat applies to a tier's base values.
TUNING_DEFAULTS = {
    "hpMultiplyPerNormalMobLevel": 0.1,
    "hpMultiplyBoss": 8.0,
    "coinMultiplyPerNormalMobLevel": 0.1,
    "coinMultiplyPerChestMob": 5.0,
    "coinMultiplyPerBossMob": 10.0,
}
CHEST_CHANCE = 0.10

# The countdown and combo tuning (TimeController, BlockController) decides how many sword
# hits a run holds; these are its defaults when assets/tuning.json lacks them.
RUN_TUNING_DEFAULTS = {
    "baseTimer": 8.0, "timerDecreasePerHit": 0.04, "timerLimit": 2.0,
    "percentIncreasePerHit": 0.06, "percentIncreasePerAutoHit": 0.004,
    "timeFreezePerFailHit": 0.5, "comboMark": 10, "autoHitCount": 8,
    "autoComboTick": 0.09, "maxAutoComboTick": 0.3,
}
# The player: taps per second and the share of taps on the sword (the rest hit a hazard,
# one in seven of them a poison, which ends the run).
TAPS_PER_SECOND = 4.0
ACCURACY = 0.95
LEVEL_STEP = 10  # the level choice offers map levels 1, 11, 21, ...
PLAYERS = 200

# ---- curves -------------------------------------------------------------------------
GRADES = 10
WEAPON_NAMES = [
    "Rusty Blade", "Iron Sword", "Steel Sword", "Knight Saber", "Silver Edge",
    "Runed Blade", "Ember Brand", "Frost Fang", "Storm Cleaver", "Star Forged",
]
DAMAGE_BASE = 10.0         # damage of grade 1 at +0
DAMAGE_PER_GRADE = 3.0     # each grade at +0 hits this many times harder than the last
DAMAGE_PER_ENHANCE = 0.12  # each +1 adds this share of the grade's +0 damage

PRICE_BASE = 60.0          # price of the first enhancement (into grade 1 +1)
PRICE_PER_STEP = 1.105     # each ladder step costs this many times the one before
PRICE_PER_GRADE = 1.45     # and each grade this much more again
UPGRADE_PREMIUM = 2.5      # a grade upgrade costs this many enhancements

ENHANCE_CHANCE_FIRST = 95.0   # chance of +1 at grade 1
ENHANCE_CHANCE_GRADE = 3.0    # ... falls by this much per grade
ENHANCE_CHANCE_STEP = 2.5     # each +1 within a grade falls by this much
ENHANCE_CHANCE_STEP_GRADE = 0.3  # ... and by this much more per grade
UPGRADE_CHANCE_FIRST = 60.0   # chance of the upgrade into grade 2
UPGRADE_CHANCE_GRADE = 5.0    # falls by this much for each later grade

TIERS = 100
HP_BASE = 40.0        # base hit points of tier 1 (four hits of the first weapon)
HP_GROWTH = 1.10      # per tier
GOLD_BASE = 4.0       # base gold of tier 1
GOLD_GROWTH = 1.10    # per tier, as hit points: gold per sword hit stays level

MAPS = [  # name, icon, backdrop; each map spans TIERS / len(MAPS) tiers
    ("Meadow", "map_icon_01", "map_bg_01"),
    ("Forest", "map_icon_02", "map_bg_02"),
    ("Desert", "map_icon_03", "map_bg_03"),
    ("Ice Cavern", "map_icon_04", "map_bg_04"),
    ("Volcano", "map_icon_05", "map_bg_05"),
]

# id, title, description, big value, key, goals (at most ten, rising)
ACHIEVEMENTS = [
    ("Monster Hunter", "Defeat {0} monsters", 1, "kill_monster_all",
     [10, 50, 100, 250, 500, 1000, 2500, 5000, 10000, 25000]),
    ("Boss Slayer", "Defeat {0} bosses", 0, "kill_boss",
     [1, 5, 10, 25, 50, 100, 250, 500, 1000, 2500]),
    ("Treasure Seeker", "Break open {0} treasure chests", 0, "kill_chest",
     [1, 5, 10, 25, 50, 100, 250, 500, 1000]),
    ("Tireless Tapper", "Hit {0} blocks", 1, "block_total_hit",
     [100, 500, 1000, 5000, 10000, 50000, 100000, 250000, 500000, 1000000]),
    ("Trap Magnet", "Step on {0} traps", 0, "block_trap_hit",
     [5, 25, 100, 250, 500, 1000, 2500]),
    ("Iron Stomach", "Touch {0} poisons", 0, "block_poison_hit",
     [1, 5, 10, 25, 50, 100]),
    ("Apprentice Smith", "Attempt {0} enhancements", 0, "enhance_all",
     [1, 10, 25, 50, 100, 200, 400]),
    ("Master Smith", "Attempt {0} grade upgrades", 0, "upgrade_all",
     [1, 3, 5, 10, 20, 35, 50]),
    ("Cracked Steel", "Fail {0} enhancements", 0, "enhance_fail",
     [1, 10, 25, 50, 100, 200]),
    ("Back to the Anvil", "Fail {0} grade upgrades", 0, "upgrade_fail",
     [1, 3, 5, 10, 20, 40]),
    ("Gold Digger", "Earn {0} gold", 1, "earn_gold",
     [1000, 10000, 100000, 1000000, 10000000, 100000000, 1e9, 1e10, 1e11, 1e12]),
    ("Devoted", "Play for {0} seconds", 0, "time_total_played",
     [600, 1800, 3600, 7200, 18000, 36000, 72000, 180000]),
    ("Combo Artist", "Reach a combo of {0}", 0, "max_combo",
     [10, 25, 50, 100, 150, 200, 300, 500]),
    ("Explorer", "Reach map level {0}", 0, "map_unlock",
     [2, 5, 10, 20, 30, 40, 50, 60, 80, 100]),
]


def nice(value):
    """Whole numbers below 1000, three significant digits above."""
    if value < 1000:
        return int(round(value))
    digits = int(math.floor(math.log10(value))) - 2
    return int(round(value / 10 ** digits) * 10 ** digits)


def number(value):
    return str(int(value)) if float(value).is_integer() else repr(float(value))


def weapon_rows():
    rows = []
    step = 0
    for grade in range(1, GRADES + 1):
        for enhance in range(0, 11):
            damage = DAMAGE_BASE * DAMAGE_PER_GRADE ** (grade - 1) * (1 + DAMAGE_PER_ENHANCE * enhance)
            if step == 0:
                price, chance = 0, 100.0
            else:
                price = PRICE_BASE * PRICE_PER_STEP ** (step - 1) * PRICE_PER_GRADE ** (grade - 1)
                if enhance == 0:
                    price *= UPGRADE_PREMIUM
                    chance = UPGRADE_CHANCE_FIRST - UPGRADE_CHANCE_GRADE * (grade - 2)
                else:
                    chance = (ENHANCE_CHANCE_FIRST - ENHANCE_CHANCE_GRADE * (grade - 1)
                              - (enhance - 1) * (ENHANCE_CHANCE_STEP + ENHANCE_CHANCE_STEP_GRADE * (grade - 1)))
            rows.append({
                "Id": step + 1, "Name": WEAPON_NAMES[grade - 1], "Grade": grade,
                "Enhance": enhance, "Damage": nice(damage), "Gold": nice(price),
                "ChanceToAlchemy": round(chance, 1), "ImageName": "weapon_%02d" % grade,
            })
            step += 1
    return rows


def monster_rows():
    return [{"Level": t, "Hp": nice(HP_BASE * HP_GROWTH ** (t - 1)),
             "Gold": nice(GOLD_BASE * GOLD_GROWTH ** (t - 1))} for t in range(1, TIERS + 1)]


# A run's backdrop slides to a new place every 20 monster levels (two tiers), so each map
# row spans two tiers; the five places follow each other in turns, "Meadow", "Forest" …,
# then "Meadow II" and so on, until every tier has its row.
TIERS_PER_MAP = 2


def map_rows():
    rows = []
    for i in range(TIERS // TIERS_PER_MAP):
        name, icon, image = MAPS[i % len(MAPS)]
        turn = i // len(MAPS)
        if turn > 0:
            name += " " + ROMAN[turn]
        rows.append({"Id": i + 1, "Name": name, "MinLevel": i * TIERS_PER_MAP + 1,
                     "MaxLevel": (i + 1) * TIERS_PER_MAP, "MapIcon": icon, "MapImage": image})
    return rows


ROMAN = ["", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"]


def write_tables():
    os.makedirs(DATAS, exist_ok=True)

    def write(name, header, lines):
        with open(os.path.join(DATAS, name), "w", newline="\n") as f:
            f.write(header + "\n")
            for line in lines:
                f.write(line + "\n")

    write("weapons.csv", "Id,Name,Grade,Enhance,Damage,Gold,ChanceToAlchemy,ImageName",
          ["%d,%s,%d,%d,%s,%s,%s,%s" % (r["Id"], r["Name"], r["Grade"], r["Enhance"],
                                        number(r["Damage"]), number(r["Gold"]),
                                        number(r["ChanceToAlchemy"]), r["ImageName"])
           for r in weapon_rows()])
    write("monsters.csv", "Level,Hp,Gold",
          ["%d,%s,%s" % (r["Level"], number(r["Hp"]), number(r["Gold"])) for r in monster_rows()])
    write("maps.csv", "Id,Name,MinLevel,MaxLevel,MapIcon,MapImage",
          ["%d,%s,%d,%d,%s,%s" % (r["Id"], r["Name"], r["MinLevel"], r["MaxLevel"],
                                  r["MapIcon"], r["MapImage"]) for r in map_rows()])
    write("achievements.csv", "Id,Title,DescriptionFormat,IsBigValue,TrackKey,Goals...",
          ["%d,%s,%s,%d,%s,%s" % (i + 1, title, desc, big, key, ",".join(number(g) for g in goals))
           for i, (title, desc, big, key, goals) in enumerate(ACHIEVEMENTS)])


# ---- reading the tables back, as the game does ------------------------------------------
def read_csv(name):
    with open(os.path.join(DATAS, name)) as f:
        lines = f.read().split("\n")[1:]
    return [line.split(",") for line in lines if line]


def load_tuning():
    """The monster and run tuning: assets/tuning.json where it has the values."""
    monster, run = dict(TUNING_DEFAULTS), dict(RUN_TUNING_DEFAULTS)
    path = os.path.join(ROOT, "assets", "tuning.json")
    source = "defaults of tools/balance/balance.py"
    if os.path.exists(path):
        with open(path) as f:
            data = json.load(f)
        for target, section in ((monster, "MonsterController"), (run, "TimeController"),
                                (run, "BlockController")):
            values = data.get(section, {})
            for key in target:
                if key in values:
                    target[key] = float(values[key])
                    source = "assets/tuning.json"
    return monster, run, source


def countdown_run(run, taps_per_second, accuracy, rng, fps=60):
    """Sword hits (taps and auto-combo hits) and seconds of one run under the countdown."""
    bar = remaining = run["baseTimer"]
    hits, streak, seconds = 0, 0, 0.0
    tap = 1.0 / taps_per_second
    count = int(run["autoHitCount"])
    first = count // 2
    step = (run["maxAutoComboTick"] - run["autoComboTick"]) / (count - first)
    combo_seconds = first * run["autoComboTick"] + sum(
        run["autoComboTick"] + step * (i + 1) for i in range(count - first))
    while True:
        bar = max(run["timerLimit"], bar - run["timerDecreasePerHit"])
        if rng.random() < accuracy:
            hits += 1
            streak += 1
            remaining = min(bar, remaining + run["percentIncreasePerHit"] * bar)
            if streak % int(run["comboMark"]) == 0:
                hits += count
                frames = int(combo_seconds * fps)
                remaining = min(bar, remaining + frames * run["percentIncreasePerAutoHit"] * bar)
                seconds += combo_seconds
            remaining -= tap
            seconds += tap
        else:
            streak = 0
            if rng.random() < 1.0 / 7.0:
                return hits, seconds
            remaining -= run["timeFreezePerFailHit"]
            seconds += run["timeFreezePerFailHit"]
        if remaining <= 0:
            return hits, seconds


def run_budget(run, taps_per_second, accuracy, samples=4000):
    rng = random.Random(11)
    results = [countdown_run(run, taps_per_second, accuracy, rng) for _ in range(samples)]
    return (statistics.median(h for h, _ in results), statistics.median(s for _, s in results))


# ---- the simulation ----------------------------------------------------------------------
class Game:
    def __init__(self, tuning):
        self.t = tuning
        self.weapons = [(int(c[2]), int(c[3]), float(c[4]), float(c[5]), float(c[6]))
                        for c in read_csv("weapons.csv")]
        self.monsters = {int(c[0]): (float(c[1]), float(c[2])) for c in read_csv("monsters.csv")}
        self.last_tier = max(self.monsters)
        self.runs = {}

    def row(self, level):
        tier = (level - 1) // 10 + 1
        return self.monsters.get(tier, self.monsters[self.last_tier])

    def monster(self, level):
        """Hit points and expected gold of monster `level` (chests folded in by chance)."""
        hp, gold = self.row(level)
        m = (level - 1) % 10
        t = self.t
        if m == 9:
            return round(hp * t["hpMultiplyBoss"]), round(gold * t["coinMultiplyPerBossMob"])
        normal_gold = gold * (m * t["coinMultiplyPerNormalMobLevel"] + 1)
        expected = (1 - CHEST_CHANCE) * round(normal_gold) + CHEST_CHANCE * round(
            normal_gold * t["coinMultiplyPerChestMob"])
        return round(hp * (m * t["hpMultiplyPerNormalMobLevel"] + 1)), expected

    def run(self, damage, start_level, hits):
        """Gold and map level at the end of one run of `hits` sword hits, and the hits each
        boss met takes. Runs are deterministic (chests are folded into the gold by chance)."""
        key = (damage, start_level, hits)
        if key not in self.runs:
            self.runs[key] = self._run(damage, start_level, hits)
        return self.runs[key]

    def _run(self, damage, start_level, hits):
        level, gold = start_level, 0.0
        bosses = {}
        while True:
            hp, drop = self.monster(level)
            need = math.ceil(hp / damage)
            if (level - 1) % 10 == 9:
                bosses[(level - 1) // 10 + 1] = need
            if need > hits:
                return gold, (level - 1) // 10 + 1, bosses
            hits -= need
            gold += drop
            level += 1


def simulate(game, players, seed, hits):
    rng = random.Random(seed)
    top = len(game.weapons) - 1
    reach_runs = [[] for _ in range(GRADES + 2)]
    arrival_hits = {}
    total_runs = []
    step_runs = {}
    for _ in range(players):
        index, gold, unlock, runs = 0, 0.0, 0, 0
        grade_seen = {1}
        reach_runs[1].append(0)
        step_started = 0
        met = set()
        while index < top and runs < 20000:
            damage = game.weapons[index][2]
            best = None
            for start in range(1, max(unlock, 1) + 1, LEVEL_STEP):
                if unlock <= 10 and start > 1:
                    break
                result = game.run(damage, 10 * (start - 1) + 1, hits)
                if best is None or result[0] > best[0]:
                    best = result
            earned, reached, bosses = best
            for tier, need in bosses.items():
                if tier not in met:
                    met.add(tier)
                    arrival_hits.setdefault(tier, []).append(need)
            gold += earned
            unlock = max(unlock, reached)
            runs += 1
            while index < top:
                grade, enhance, _, price, chance = game.weapons[index + 1]
                if gold < price:
                    break
                gold -= price
                if rng.uniform(0, 100) < chance:
                    index += 1
                    step_runs.setdefault(index, []).append(runs - step_started)
                    step_started = runs
                    if grade not in grade_seen:
                        grade_seen.add(grade)
                        reach_runs[grade].append(runs)
                elif enhance == 0 and rng.uniform(0, 100) < 50:
                    index -= rng.choice([1, 2, 3])
        total_runs.append(runs)
    return reach_runs, arrival_hits, total_runs, step_runs


def report(tuning, run, source):
    game = Game(tuning)
    print("tuning (%s):" % source)
    print("  monsters: %s" % tuning)
    print("  countdown and combo: %s" % run)
    hits, seconds = run_budget(run, TAPS_PER_SECOND, ACCURACY)
    print("a typical run: %.0f taps/s at %.0f%% on the sword lasts %.0f s and holds %d sword hits"
          " (median of the countdown model)" % (TAPS_PER_SECOND, ACCURACY * 100, seconds, hits))

    first = game.weapons[0][2]
    print("\nfirst run with the first weapon (%s damage) from monster level 1:" % number(first))
    for taps in (3, 4, 5):
        for accuracy in (0.90, 0.95, 0.98):
            h, sec = run_budget(run, taps, accuracy, samples=1500)
            gold, tier, _ = game.run(first, 1, h)
            print("  %d taps/s, %2.0f%% swords: %3.0f s, %3d hits, %4.0f gold, ends on map level %d"
                  % (taps, accuracy * 100, sec, h, gold, tier))
    print("  prices of +1, +2, +3: %s, %s, %s"
          % tuple(number(game.weapons[i][3]) for i in (1, 2, 3)))

    reach, arrival, total, step_runs = simulate(game, PLAYERS, 7, hits)
    print("\nmedian runs (over %d simulated players) until the first weapon of each grade:"
          % PLAYERS)
    for grade in range(1, GRADES + 1):
        if reach[grade]:
            print("  grade %2d: %5.0f runs (%d of %d got there)"
                  % (grade, statistics.median(reach[grade]), len(reach[grade]), PLAYERS))
    print("  top of the ladder: %.0f runs" % statistics.median(total))
    print("\nmean runs per successful forge step, by grade:")
    for grade in range(1, GRADES + 1):
        values = [r for i, rs in step_runs.items() if game.weapons[i][0] == grade for r in rs]
        if values:
            print("  grade %2d: %.1f" % (grade, statistics.mean(values)))
    print("\nsword hits the boss of each map level takes with the weapon held when a player"
          " first meets it (median):")
    line = []
    for tier in sorted(arrival):
        line.append("%3d:%3d" % (tier, statistics.median(arrival[tier])))
        if len(line) == 10:
            print("  " + " ".join(line))
            line = []
    if line:
        print("  " + " ".join(line))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report on the tables on disk")
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE",
                        help="try another tuning value, e.g. --set hpMultiplyBoss=20")
    args = parser.parse_args()
    if not args.check:
        write_tables()
    tuning, run, source = load_tuning()
    for item in args.set:
        key, value = item.split("=", 1)
        target = tuning if key in tuning else run if key in run else None
        if target is None:
            parser.error("unknown tuning key " + key)
        target[key] = float(value)
        source += ", with " + item
    report(tuning, run, source)
    return 0


if __name__ == "__main__":
    sys.exit(main())
