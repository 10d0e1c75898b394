# Reads split tiles with ezdxf, an independent DXF reader, and prints one line
# per tile: file, audit errors, plan box of the linework's vertices, plan
# length of the linework (block inserts walked through their parts), the texts
# and the points. Usage: split_check.py TILE.dxf ...
import math
import sys

import ezdxf


def walk(entities, out):
    for e in entities:
        kind = e.dxftype()
        if kind == "INSERT":
            walk(e.virtual_entities(), out)
        elif kind == "LINE":
            s, t = (e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)
            out["pts"] += [s, t]
            out["length"] += math.dist(s, t)
        elif kind == "LWPOLYLINE":
            pts = [p[:2] for p in e.get_points("xy")]
            if e.closed:
                pts.append(pts[0])
            out["pts"] += pts
            out["length"] += sum(math.dist(a, b) for a, b in zip(pts, pts[1:]))
        elif kind == "TEXT":
            out["texts"].append(e.dxf.text)
        elif kind == "POINT":
            out["points"] += 1


for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    errors = len(doc.audit().errors)
    out = {"pts": [], "length": 0.0, "texts": [], "points": 0}
    walk(doc.modelspace(), out)
    xs = [p[0] for p in out["pts"]] or [0.0]
    ys = [p[1] for p in out["pts"]] or [0.0]
    print(path, errors, min(xs), min(ys), max(xs), max(ys), "%.6f" % out["length"], out["points"],
          "|".join(sorted(out["texts"])) or "-")
