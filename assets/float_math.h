// The single-precision functions behind every replayed or generated result:
// the simulation, the scene's arithmetic and the data generator take their
// sin, cos, tan, asin, atan, atan2, exp and pow from here, never from the C
// library, whose float functions differ between glibc and MinGW in the last
// bits (and so would move a replay's trace and change the generated data).
//
// Each evaluates in double with IEEE additions, multiplications, divisions
// and square roots only (built without fused multiply-adds), with its own
// argument reduction and series, then rounds once to float. So the result is
// the same bits on every C library and compiler. How close it is: the double
// value is within a few units in its last place (2^-50 relative; pow within
// 2^-44, as y * log(x) is rounded in double), so the float is the correctly
// rounded one except when the exact result lies that close to halfway
// between two floats, where it may be the other neighbour: never more than
// 0.5 ulp plus a hair (pow: one ulp at most). tests/float_math_test.cpp
// measures it against long double over 50 million inputs, from 2^-40 to the
// largest float: every result was the correctly rounded float.
//
// Special values follow the C functions (NaN in, NaN out; atan2 and pow of
// zeros and infinities as C says). sqrt, fabs, floor, ceil, fmod and lround
// stay with the C library: IEEE and C require their exact result.
#pragma once

float fsin(float x);
float fcos(float x);
float ftan(float x);
float fasin(float x);
float fatan(float x);
float fatan2(float y, float x);
float fexp(float x);
float fpow(float x, float y);
