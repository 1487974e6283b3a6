#!/usr/bin/env python3
"""Makes the track fixtures from the open circuit centrelines of bacinger/f1-circuits (MIT).

    tests/import/make_fixtures.py SOURCE_FOLDER

SOURCE_FOLDER holds es-1991.geojson, au-1953.geojson and fr-1969.geojson as published. The
elevations written here are synthetic (see fixtures/README.md); the plan geometry is the data
set's. Run once; the fixtures are committed.
"""
import json
import math
import random
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent / "fixtures"
EARTH = 6371008.8  # mean radius, metres: only for the synthetic profiles and the local plane


def centreline(source, name):
    data = json.loads((source / f"{name}.geojson").read_text())
    return data["features"][0]["geometry"]["coordinates"]


def distances(points):
    """Distance along the line at each point, on a local plane about the first one."""
    lat0 = math.radians(points[0][1])
    along = [0.0]
    for (lon1, lat1), (lon2, lat2) in zip(points, points[1:]):
        dx = math.radians(lon2 - lon1) * math.cos(lat0) * EARTH
        dy = math.radians(lat2 - lat1) * EARTH
        along.append(along[-1] + math.hypot(dx, dy))
    return along


def densified(points, step):
    """Points every `step` metres or closer, on the straight lines between the given ones."""
    along = distances(points)
    out = [points[0]]
    for i in range(1, len(points)):
        parts = max(1, math.ceil((along[i] - along[i - 1]) / step))
        (lon1, lat1), (lon2, lat2) = points[i - 1], points[i]
        for k in range(1, parts + 1):
            t = k / parts
            out.append([lon1 + (lon2 - lon1) * t, lat1 + (lat2 - lat1) * t])
    return out


def albert_park_gpx(source):
    # A GPS recording of a lap: a fix every 5 m or so, heights of a flat lakeside park (about
    # 10 m, 3 m of gentle relief) with the scatter of a GPS receiver (about 1.5 m).
    # The recording stops at the last fix before the start line.
    points = densified(centreline(source, "au-1953"), 5.0)[:-1]
    along = distances(points)
    lap = along[-1]
    noise = random.Random(1953)
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<gpx version="1.1" creator="korlan fixtures" xmlns="http://www.topografix.com/GPX/1/1">',
        "  <metadata><name>Albert Park Circuit, Melbourne</name></metadata>",
        "  <trk>",
        "    <name>Albert Park Circuit: one lap</name>",
        "    <trkseg>",
    ]
    for i, ((lon, lat), s) in enumerate(zip(points, along)):
        ground = 10.0 + 1.5 * math.sin(2 * math.pi * s / lap) + 0.8 * math.sin(6 * math.pi * s / lap)
        ele = ground + noise.gauss(0.0, 1.5)
        seconds = i  # one fix a second
        lines.append(
            f'      <trkpt lat="{lat:.7f}" lon="{lon:.7f}"><ele>{ele:.1f}</ele>'
            f"<time>2024-03-21T02:{seconds // 60 % 60:02d}:{seconds % 60:02d}Z</time></trkpt>"
        )
    lines += ["    </trkseg>", "  </trk>", "</gpx>", ""]
    (HERE / "au-1953.gpx").write_text("\n".join(lines))


def paul_ricard_csv(source):
    # Latitude, longitude and a smooth synthetic profile on the plateau (about 30 m of relief).
    points = centreline(source, "fr-1969")
    along = distances(points)
    lap = along[-1]
    rows = ["lat,lon,ele"]
    for (lon, lat), s in zip(points, along):
        ele = 415.0 + 12.0 * math.sin(2 * math.pi * s / lap - 0.6) + 3.0 * math.cos(4 * math.pi * s / lap)
        rows.append(f"{lat:.6f},{lon:.6f},{ele:.2f}")
    (HERE / "fr-1969.csv").write_text("\r\n".join(rows) + "\r\n")


def catalunya_metres_csv(source):
    # A surveyed table as a spreadsheet writes it in much of Europe: metres east and north of a
    # local origin, semicolons between fields and decimal commas; synthetic heights (about 30 m).
    points = centreline(source, "es-1991")[:-1]
    lon0, lat0 = points[0]
    along = distances(points)
    lap = along[-1] + 1.0
    rows = ["x;y;height"]
    for (lon, lat), s in zip(points, along):
        x = math.radians(lon - lon0) * math.cos(math.radians(lat0)) * EARTH + 500.0
        y = math.radians(lat - lat0) * EARTH + 800.0
        h = 130.0 + 15.0 * math.cos(2 * math.pi * s / lap)
        rows.append(f"{x:.2f};{y:.2f};{h:.1f}".replace(".", ","))
    (HERE / "es-1991-metres.csv").write_text("\n".join(rows) + "\n")


def main():
    source = Path(sys.argv[1])
    (HERE / "es-1991.geojson").write_bytes((source / "es-1991.geojson").read_bytes())
    albert_park_gpx(source)
    paul_ricard_csv(source)
    catalunya_metres_csv(source)


if __name__ == "__main__":
    main()
