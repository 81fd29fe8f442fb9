#!/usr/bin/env python3
"""Balance tables of Lanesmith: writes assets/Datas/*.csv from the curves below and
simulates players climbing them, so a designer can retune a curve and see what it does.

    tools/balance/balance.py            # fit the prices, write the four tables, report
    tools/balance/balance.py --check    # only print the report for the tables on disk

The simulated player is the --autoplay bot (AutoPlayer): its taps, the level it starts
at, the shop's bonus, the double-gold video and forging whenever it can pay. The monster,
countdown, combo, bot and shop values come from assets/tuning.json when that file has
them, otherwise from the defaults below; keep the bot and this model in step.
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
# The player is the --autoplay bot (AutoPlayer in assets/tuning.json): taps per second and
# the share of taps on the sword (the rest hit a hazard, one in seven of them a poison,
# which ends the run). These are its defaults when the tuning file lacks them.
BOT_DEFAULTS = {"tapsPerSecond": 5.0, "missChance": 0.05}
# Like the bot, the player always starts at the highest map level the level choice offers
# (1, 11, 21, ... not above the best reached) and takes the double-gold video on the result
# screen, which the simulated ads offer after nearly every run.
LEVEL_STEP = 10
VIDEO_SHARE = 0.95
# ... and takes the shop's video bonus whenever its cooldown (in seconds of play) is over:
# these are the shop's defaults when assets/tuning.json lacks them.
SHOP_DEFAULTS = {"videoAdsMultiply": 200, "videoAdsTimes": 3, "videoAdsCooldownTime": 300}
# Seconds of a loop outside the run itself: the curtains, the result screen, videos, the
# forge, the shop and the rests after poison (measured with the bot: a loop lasts about 59 s).
LOOP_SECONDS = 29.0
PLAYERS = 200
MAX_RUNS = 20000

# ---- curves -------------------------------------------------------------------------
GRADES = 10
WEAPON_NAMES = [
    "Rusty Blade", "Iron Sword", "Steel Sword", "Knight Saber", "Silver Edge",
    "Runed Blade", "Ember Brand", "Frost Fang", "Storm Cleaver", "Star Forged",
]
DAMAGE_BASE = 10.0         # damage of grade 1 at +0
DAMAGE_PER_GRADE = 3.0     # each grade at +0 hits this many times harder than the last
DAMAGE_PER_ENHANCE = 0.12  # each +1 adds this share of the grade's +0 damage

# Prices are fitted to a plan: a step should cost a planned number of runs of the gold a
# player (the bot, see below) earns just before it. The plan rises from a share of the first
# run's gold to a cap, then stays there; fit_prices() simulates the players, measures their
# gold per run with every weapon and sets each price so that the step's expected cost
# (price over chance, and for an upgrade half of its failures winning back the lost levels)
# meets the plan. The curve of the old formula is only the starting point of the fit.
PRICE_BASE = 60.0          # price of the first enhancement (into grade 1 +1): a first run pays it
RUNS_PER_STEP_FIRST = 0.16    # the plan for the first step, in runs of gold
RUNS_PER_STEP_GROWTH = 1.1    # each step plans this many times the runs of the one before
RUNS_PER_STEP_CAP = 9.5       # until a step plans this many runs
FIT_ROUNDS = 6
FIT_PLAYERS = 80
FIT_SEED = 5
PRICE_PER_STEP = 1.105     # the starting curve: each step costs this many times the last
PRICE_PER_GRADE = 1.45     # and each grade this much more again
UPGRADE_PREMIUM = 2.0      # a grade upgrade costs this many enhancements

ENHANCE_CHANCE_FIRST = 95.0   # chance of +1 at grade 1
ENHANCE_CHANCE_GRADE = 2.0    # ... falls by this much per grade
ENHANCE_CHANCE_STEP = 2.5     # each +1 within a grade falls by this much
ENHANCE_CHANCE_STEP_GRADE = 0.2  # ... and by this much more per grade
UPGRADE_CHANCE_FIRST = 75.0   # chance of the upgrade into grade 2
UPGRADE_CHANCE_GRADE = 2.5    # falls by this much for each later grade

TIERS = 150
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


def weapon_rows(prices=None):
    """The ladder; `prices` (by row index) replaces the starting curve's prices."""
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
            if prices is not None and step > 0:
                price = prices[step]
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


ROMAN = ["", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII", "XIII", "XIV",
         "XV"]


def write_tables(prices=None):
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
           for r in weapon_rows(prices)])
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
    """The monster, run and bot tuning: assets/tuning.json where it has the values."""
    monster, run = dict(TUNING_DEFAULTS), dict(RUN_TUNING_DEFAULTS)
    bot = dict(BOT_DEFAULTS, **SHOP_DEFAULTS)
    path = os.path.join(ROOT, "assets", "tuning.json")
    source = "defaults of tools/balance/balance.py"
    if os.path.exists(path):
        with open(path) as f:
            data = json.load(f)
        for target, section in ((monster, "MonsterController"), (run, "TimeController"),
                                (run, "BlockController"), (bot, "AutoPlayer"), (bot, "PanelShop")):
            values = data.get(section, {})
            for key in target:
                if key in values:
                    target[key] = float(values[key])
                    source = "assets/tuning.json"
    return monster, run, bot, source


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


def run_samples(run, taps_per_second, accuracy, samples=4000, seed=11):
    rng = random.Random(seed)
    return [countdown_run(run, taps_per_second, accuracy, rng) for _ in range(samples)]


def run_budget(run, taps_per_second, accuracy, samples=4000):
    results = run_samples(run, taps_per_second, accuracy, samples)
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


def highest_choice(unlock):
    """The map level the level choice opens at (what the bot plays)."""
    if unlock <= 10:
        return 1
    return unlock - (unlock - 1) % LEVEL_STEP


def simulate(game, players, seed, samples, bot, max_runs=MAX_RUNS):
    """Players who play like the bot: the highest offered level, the shop's bonus whenever
    it is offered, the double-gold video, forging whenever the next step is affordable.
    Per player: the runs and seconds at which each grade was first reached, and the runs
    between successful steps."""
    rng = random.Random(seed)
    top = len(game.weapons) - 1
    out = {"reach": [[] for _ in range(GRADES + 2)], "hours": [[] for _ in range(GRADES + 2)],
           "top_runs": [], "top_hours": [], "step_runs": {}, "unlock": [], "gold_per_run": {}}
    for _ in range(players):
        index, gold, unlock, runs, seconds = 0, 0.0, 0, 0, 0.0
        bonus_runs, next_bonus = 0, 0.0
        grade_seen = {1}
        out["reach"][1].append(0)
        out["hours"][1].append(0)
        step_started = 0
        while index < top and runs < max_runs:
            damage = game.weapons[index][2]
            start = highest_choice(unlock)
            hits, run_seconds = rng.choice(samples)
            earned, reached, _ = game.run(damage, 10 * (start - 1) + 1, hits)
            if bonus_runs > 0:
                earned = round(earned * bot["videoAdsMultiply"] / 100)
                bonus_runs -= 1
            if rng.random() < VIDEO_SHARE:
                earned *= 2
            out["gold_per_run"].setdefault(index, []).append(earned)
            gold += earned
            unlock = max(unlock, reached)
            runs += 1
            seconds += run_seconds + LOOP_SECONDS
            while index < top:
                grade, enhance, _, price, chance = game.weapons[index + 1]
                if gold < price:
                    break
                gold -= price
                if rng.uniform(0, 100) < chance:
                    index += 1
                    out["step_runs"].setdefault(index, []).append(runs - step_started)
                    step_started = runs
                    if grade not in grade_seen:
                        grade_seen.add(grade)
                        out["reach"][grade].append(runs)
                        out["hours"][grade].append(seconds / 3600)
                elif enhance == 0 and rng.uniform(0, 100) < 50:
                    index -= rng.choice([1, 2, 3])
            if seconds >= next_bonus:
                bonus_runs += int(bot["videoAdsTimes"])
                next_bonus = seconds + bot["videoAdsCooldownTime"]
        if index == top:
            out["top_runs"].append(runs)
            out["top_hours"].append(seconds / 3600)
        out["unlock"].append(unlock)
    return out


def step_cost_in_runs(game, out):
    """For each step: its expected cost (price over chance; an upgrade also pays, half of
    its failures, for climbing back the 1-3 levels lost) over the mean gold of a run with
    the weapon held before it."""
    costs = {}
    for index in range(1, len(game.weapons)):
        grade, enhance, _, price, chance = game.weapons[index]
        p = max(chance, 0.01) / 100
        cost = price / p
        if enhance == 0:
            back = sum(game.weapons[index - k][3] / (game.weapons[index - k][4] / 100)
                       for k in (1, 2))  # about two levels to win back after a loss
            cost += (1 - p) / p * 0.5 * back
        earned = out["gold_per_run"].get(index - 1)
        if earned:
            costs[index] = cost / statistics.mean(earned)
    return costs


def report(tuning, run, bot, source, players, seeds):
    game = Game(tuning)
    taps, accuracy = bot["tapsPerSecond"], 1 - bot["missChance"]
    print("tuning (%s):" % source)
    print("  monsters: %s" % tuning)
    print("  countdown and combo: %s" % run)
    print("  bot: %s" % bot)
    hits, seconds = run_budget(run, taps, accuracy)
    print("a typical run: %.0f taps/s at %.0f%% on the sword lasts %.0f s and holds %d sword hits"
          " (median of the countdown model)" % (taps, accuracy * 100, seconds, hits))

    first = game.weapons[0][2]
    print("\nfirst run with the first weapon (%s damage) from monster level 1:" % number(first))
    for t in (3, 4, 5):
        for a in (0.90, 0.95, 0.98):
            h, sec = run_budget(run, t, a, samples=1500)
            gold, tier, _ = game.run(first, 1, h)
            print("  %d taps/s, %2.0f%% swords: %3.0f s, %3d hits, %4.0f gold, ends on map level %d"
                  % (t, a * 100, sec, h, gold, tier))
    print("  prices of +1, +2, +3: %s, %s, %s"
          % tuple(number(game.weapons[i][3]) for i in (1, 2, 3)))

    samples = run_samples(run, taps, accuracy)
    results = [simulate(game, players, seed, samples, bot) for seed in seeds]
    print("\nplayers like the bot (%d per seed, seeds %s): median runs and hours of play until"
          " the first weapon of each grade" % (players, ", ".join(map(str, seeds))))
    print("  grade " + " ".join("%14s" % ("seed %d" % s) for s in seeds))
    for grade in range(2, GRADES + 1):
        cells = []
        for out in results:
            if out["reach"][grade]:
                cells.append("%5.0f / %5.1f h" % (statistics.median(out["reach"][grade]),
                                                 statistics.median(out["hours"][grade])))
            else:
                cells.append("%14s" % "-")
        print("  %5d %s" % (grade, " ".join(cells)))
    for out, seed in zip(results, seeds):
        if out["top_runs"]:
            print("  top of the ladder, seed %d: %.0f runs, %.1f h (%d of %d players)"
                  % (seed, statistics.median(out["top_runs"]), statistics.median(out["top_hours"]),
                     len(out["top_runs"]), players))
    out = results[0]
    print("\nmean runs between successful forge steps, by grade (seed %d):" % seeds[0])
    for grade in range(1, GRADES + 1):
        values = [r for i, rs in out["step_runs"].items() if game.weapons[i][0] == grade for r in rs]
        if values:
            print("  grade %2d: %.1f" % (grade, statistics.mean(values)))
    costs = step_cost_in_runs(game, out)
    worst = max(costs, key=costs.get)
    print("\nexpected cost of each step in runs of the gold earned just before it, by grade:")
    for grade in range(1, GRADES + 1):
        values = [c for i, c in costs.items() if game.weapons[i][0] == grade]
        if values:
            print("  grade %2d: %4.1f to %4.1f" % (grade, min(values), max(values)))
    w = game.weapons[worst]
    print("  dearest step: into %d+%d, %.1f runs" % (w[0], w[1], costs[worst]))
    print("  map level reached with the top weapon: %.0f (median)" % statistics.median(out["unlock"]))


def planned_runs(step):
    return min(RUNS_PER_STEP_CAP, RUNS_PER_STEP_FIRST * RUNS_PER_STEP_GROWTH ** (step - 1))


def step_extra_cost(weapons, index, chance):
    """What an upgrade costs beyond price over chance: half of its failures lose 1-3 levels,
    about two steps to win back."""
    grade, enhance = weapons[index][0], weapons[index][1]
    if enhance != 0:
        return 0.0
    p = max(chance, 0.01) / 100
    back = sum(weapons[index - k][3] / (weapons[index - k][4] / 100) for k in (1, 2))
    return (1 - p) / p * 0.5 * back


def smoothed(earned, reach=2):
    """Gold per run by row index, averaged in logarithms over the neighbours within the same
    grade, so that the noise of the simulation does not show in the prices."""
    rows = read_csv("weapons.csv")
    out = {}
    for i in earned:
        near = [math.log(earned[j]) for j in range(i - reach, i + reach + 1)
                if j in earned and earned[j] > 0 and rows[j][2] == rows[i][2]]
        out[i] = math.exp(sum(near) / len(near)) if near else earned[i]
    return out


def fit_prices(tuning, run, bot, verbose=False):
    """Prices that meet the plan, by row index (see RUNS_PER_STEP_*); also writes them."""
    samples = run_samples(run, bot["tapsPerSecond"], 1 - bot["missChance"])
    prices = [r["Gold"] for r in weapon_rows()]
    for round_ in range(FIT_ROUNDS):
        write_tables(prices)
        game = Game(tuning)
        out = simulate(game, FIT_PLAYERS, FIT_SEED, samples, bot)
        earned = smoothed({i: statistics.mean(v) for i, v in out["gold_per_run"].items()})
        last = max(earned)
        for index in range(2, len(prices)):
            chance = game.weapons[index][4]
            gold = earned.get(index - 1, earned[last])
            target = planned_runs(index) * gold - step_extra_cost(game.weapons, index, chance)
            # Prices never fall along a grade; an upgrade, whose failures cost levels, may
            # ask less than the last enhancement (never less than a tenth of it).
            floor = prices[index - 1] * (0.1 if game.weapons[index][1] == 0 else 1)
            prices[index] = nice(max(target * chance / 100, floor))
        if verbose:
            print("fit round %d: top of the ladder after %.0f runs" %
                  (round_ + 1, statistics.median(out["top_runs"]) if out["top_runs"] else -1))
    write_tables(prices)
    return prices


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report on the tables on disk")
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE",
                        help="try another tuning value, e.g. --set hpMultiplyBoss=20")
    parser.add_argument("--players", type=int, default=PLAYERS, help="simulated players per seed")
    parser.add_argument("--seeds", default="1,2,3", help="comma-separated seeds")
    args = parser.parse_args()
    tuning, run, bot, source = load_tuning()
    for item in args.set:
        key, value = item.split("=", 1)
        target = next((t for t in (tuning, run, bot) if key in t), None)
        if target is None:
            parser.error("unknown tuning key " + key)
        target[key] = float(value)
        source += ", with " + item
    if not args.check:
        fit_prices(tuning, run, bot, verbose=True)
    report(tuning, run, bot, source, args.players, [int(s) for s in args.seeds.split(",")])
    return 0


if __name__ == "__main__":
    sys.exit(main())
