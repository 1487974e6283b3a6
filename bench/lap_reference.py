#!/usr/bin/env python3
"""Plain Python transcription of one lap, to compare with BM_Calculate by hand.

usage: bench/lap_reference.py [CIRCUIT] -- prints steps and time per lap for the strategies
that BM_Calculate runs (first lap, lap limit = lap length rounded half to even).
"""
import math
import sys
import timeit


def read_circuit(path):
    # Item k: x in characters 1-6 after the leading blanks, y in 7-16, height (tenths) in 17-26.
    points = []
    with open(path, newline="") as f:
        for line in f.read().splitlines()[:100]:
            t = "    " + line.lstrip(" ")
            field = lambda a, b: float(t[a:b].replace(" ", "") or 0)
            points.append((field(0, 10), field(10, 20), field(20, 30) / 10))
    return points


def tables(points):
    cum, grad, total = [0.0] * 101, [0.0] * 101, 0.0
    for i in range(2, 101):
        (x0, y0, h0), (x1, y1, h1) = points[i - 2], points[i - 1]
        total += math.sqrt((x1 - x0) ** 2 + (y1 - y0) ** 2 + (h1 - h0) ** 2)
        cum[i] = total
        grad[i] = (h1 - h0) / math.sqrt((x1 - x0) ** 2 + (y1 - y0) ** 2)
    return cum, grad


def lap(cum, grad, d1, a2, d2, limit, step_speed, point_speed):
    step_speed[1] = 33 / (20 * 3.6)
    point_speed[1] = step_speed[1]
    d, average, n, p = 0.0, 0.0, 1, 1
    while True:
        d += step_speed[n]
        n += 1
        force = 200.0 if (d < d1 or a2 <= d < d2) else 0.0
        for k in range(p, 101):
            if cum[k] > d:
                p = k - 1
                break
        v = step_speed[n - 1]
        step_speed[n] = v + (((force / v) - 4) - 0.01795 * (v * v) - (80 * 9.81) * grad[p]) * (1 / 80)
        point_speed[p] = point_speed[p + 1] = step_speed[n]
        average = (average * (n - 1) + step_speed[n]) / n
        if not (d < limit and step_speed[n] > 0 and n < 1000):
            break
    if step_speed[n] <= 0:
        for k in range(p, 101):
            point_speed[k] = 0.0
    return n, average


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "data/CASTEL99.CIR"
    cum, grad = tables(read_circuit(path))
    limit = round(cum[100])  # Python rounds halves to even, as the sliders do
    step_speed, point_speed = [0.0] * 1001, [0.0] * 102
    for strategy in ((1000, 1000, 2500), (1000, 1500, 2500), (0, 0, 0)):
        run = lambda: lap(cum, grad, *strategy, limit, step_speed, point_speed)
        steps, average = run()
        number = 2000
        seconds = min(timeit.repeat(run, number=number, repeat=5)) / number
        print(f"{strategy}: steps {steps}, average {average!r} m/s, "
              f"{seconds * 1e6:.1f} us per lap, {seconds * 1e9 / steps:.0f} ns per step")


if __name__ == "__main__":
    main()
