# Prints the lines of a DXF file as ezdxf reads them, one a line:
# "LINE <layer> x1 y1 x2 y2" (three decimals), in file order. The independent
# check of the background drawing the room setting-out wizard sends.
import sys
import ezdxf

doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() == "LINE":
        s, t = e.dxf.start, e.dxf.end
        print("LINE %s %.3f %.3f %.3f %.3f" % (e.dxf.layer, s.x, s.y, t.x, t.y))
