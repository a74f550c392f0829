// Floating-point arithmetic whose every value is a multiple of 0.25 below 2,000, so that 32-bit and
// 64-bit floats give the same result.
Var x, s, result : Float; i : int;
Begin
  s = 0.0;
  FOR i = 1 TO 300000 DO BEGIN
    x = Real(i MOD 1000);
    s = s + x * 0.5 - x / 4.0;
    IF s > 1000.0 THEN s = s - 1000.0;
  END
  result = s;
End;
