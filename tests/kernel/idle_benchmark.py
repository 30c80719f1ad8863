"""Idle cost of the resident program: host CPU time that DOSBox (cycles=auto) takes while its shell waits at the
prompt, with and without QUORVA.EXE resident, each measured from /proc/<pid>/stat over the same span, in turns.
Prints the figures and their ratio; not a test (the figures depend on the host and its load).

    python3 tests/kernel/idle_benchmark.py [build/dos] [--seconds 20] [--rounds 2] [--options "/L"]
"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dosbox"))
import dosbox  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
SETTLE = 3.0  # seconds for DOSBox to boot and the commands to run before the span starts


def cpu_seconds(pid):
    """User and system time of the process so far (fields 14 and 15 of /proc/<pid>/stat)."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def share_at_prompt(programs, commands, seconds):
    """Share of one host core DOSBox takes at the prompt after `commands`, over `seconds`."""
    with dosbox.DosBox(programs, cycles="auto") as machine:
        machine.copy_program("QUORVA.EXE")
        conf = os.path.join(machine.root, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(machine.config(commands).replace("\nexit\n", "\n"))  # stay at the prompt
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy", HOME=machine.home)
        process = subprocess.Popen(["dosbox", "-conf", conf, "-noconsole"], env=env, cwd=machine.folder,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(SETTLE)
            start_cpu, start = cpu_seconds(process.pid), time.monotonic()
            time.sleep(seconds)
            used, elapsed = cpu_seconds(process.pid) - start_cpu, time.monotonic() - start
        finally:
            process.kill()
            process.wait()
    return used / elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("programs", nargs="?", default=os.path.join("build", "dos"))
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--options", default="", help="QUORVA.EXE's options")
    args = parser.parse_args()
    cases = [("without Quorva", []), ("Quorva resident", ["QUORVA.EXE %s" % args.options, "cls"])]
    shares = {name: [] for name, _ in cases}
    for _ in range(args.rounds):
        for name, commands in cases:
            shares[name].append(share_at_prompt(args.programs, commands, args.seconds))
    print("DOSBox (cycles=auto) at the prompt, host CPU over %g s, %d rounds:" % (args.seconds, args.rounds))
    means = {}
    for name, values in shares.items():
        means[name] = sum(values) / len(values)
        print("  %-16s %5.1f %% of a core  (rounds: %s)" % (name, 100 * means[name],
                                                          ", ".join("%.1f" % (100 * v) for v in values)))
    baseline = means["without Quorva"]
    print("  ratio resident / without: %.2f" % (means["Quorva resident"] / baseline if baseline else float("nan")))


if __name__ == "__main__":
    main()
