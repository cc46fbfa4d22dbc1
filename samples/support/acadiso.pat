;; The standard pattern file of the samples' support path for metric drawings: headers "*NAME,
;; description" (a header without a description ends with its line), then one line per family of
;; parallel lines. Patterns of our own.
*ANSI31, ANSI Iron, Brick, Stone masonry
45, 0,0, 0,3.175
*SOLID, Solid fill
45, 0,0, 0,0.125
* BRICK, Brick courses *with a star* in the description
0, 0,0, 0,6
90, 0,0, 6,6, 6,-6
*PLAIN
0, 0,0, 0,5
  *INDENTED, not a header: the star is not at the start of the line
*GRID,Square grid
0, 0,0, 0,5
90, 0,0, 0,5
