# The hatch fixture, made and read by ezdxf, an independent DXF reader.
#   hatch_dxf.py make FILE   writes a LINE, a solid HATCH bound by a polyline
#                            path and an "ANSI31" HATCH bound by an edge path of
#                            three lines and an arc (neither names a boundary
#                            entity of its own)
#   hatch_dxf.py check FILE  prints one line per LINE and HATCH: the kind, and
#                            for a hatch its pattern, solid flag, path count and
#                            the area its boundary encloses (arcs flattened to
#                            0.1 mm), so that two files can be compared
import math
import sys

import ezdxf
from ezdxf import path


def make(file):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "EDGE"})
    solid = msp.add_hatch(color=1, dxfattribs={"layer": "FILL"})
    solid.paths.add_polyline_path([(0, 0), (4, 0), (4, 3), (0, 3)], is_closed=True)
    pattern = msp.add_hatch(dxfattribs={"layer": "FILL"})
    pattern.set_pattern_fill("ANSI31", scale=0.5, angle=0)
    edges = pattern.paths.add_edge_path()
    edges.add_line((10, 0), (16, 0))
    edges.add_line((16, 0), (16, 4))
    edges.add_arc((13, 4), radius=3, start_angle=0, end_angle=180, ccw=True)
    edges.add_line((10, 4), (10, 0))
    doc.saveas(file)


def area(points):
    pts = [(p.x, p.y) for p in points]
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(pts, pts[1:] + pts[:1]))) / 2


def check(file):
    doc = ezdxf.readfile(file)
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "LINE":
            print("LINE")
        elif kind == "HATCH":
            paths = list(path.from_hatch(e))
            enclosed = sum(area(list(p.flattening(0.0001))) for p in paths)
            print(f"HATCH {e.dxf.pattern_name} solid={e.dxf.solid_fill} paths={len(paths)} "
                  f"area={enclosed:.2f}")


if __name__ == "__main__":
    {"make": make, "check": check}[sys.argv[1]](sys.argv[2])
