// Comparisons of numbers with a tolerance (the plotting helper's): a and b are equal when b lies within
// tol of a; a is greater than b when b lies below a by more than tol; a is not less than b when a lies
// above b less tol. krsIsNotEqual and krsIsLess are the negations of the first and the third.
#pragma once

inline bool krsIsEqual(double a, double b, double tol) {
    return b >= a - tol && b <= a + tol;
}
inline bool krsIsGreater(double a, double b, double tol) {
    return b < a - tol;
}
inline bool krsIsNotLess(double a, double b, double tol) {
    return a >= b - tol;
}
inline bool krsIsNotEqual(double a, double b, double tol) {
    return !krsIsEqual(a, b, tol);
}
inline bool krsIsLess(double a, double b, double tol) {
    return !krsIsNotLess(a, b, tol);
}
