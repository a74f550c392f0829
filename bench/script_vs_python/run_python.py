"""Runs one program's main() of this folder under CPython: prints its result (repr) on the first line,
then the seconds each of the timed runs took, one a line: the processor time of this thread, as the
benchmark measures the script's runs, so that other processes sharing the core count on neither side.

    python3 run_python.py PROGRAM.py RUNS
"""

import sys
import time


def run(path, runs):
    namespace = {"__name__": "bench_program"}
    with open(path) as f:
        exec(compile(f.read(), path, "exec"), namespace)
    main = namespace["main"]
    result = main()  # warm-up, and the result to check
    times = []
    for _ in range(runs):
        start = time.thread_time()
        main()
        times.append(time.thread_time() - start)
    print(repr(result))
    for t in times:
        print(t)


if __name__ == "__main__":
    run(sys.argv[1], int(sys.argv[2]))
