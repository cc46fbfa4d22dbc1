;; Hatch patterns of the headless host's samples: each pattern is a header line "*NAME, description"
;; and one line per family of parallel lines: angle in degrees, origin x,y, offset along the line and
;; to the next line, then dash lengths (positive drawn, negative gaps, 0 dots).
*STRIPES, Parallel lines at 45 degrees
45, 0,0, 0,0.25
*CHECKS, Crossed lines
0, 0,0, 0,0.5
90, 0,0, 0,0.5
*DASHES, Dashed rows
0, 0,0, 0.25,0.25, 0.5,-0.25
*BRICKWORK, Courses of bricks
0, 0,0, 0,0.25
90, 0,0, 0.25,0.5, 0.25,-0.25
90, 0.5,0.25, 0.25,0.5, 0.25,-0.25
