// The sum of i * i for i up to 1,000,000, in 32-bit arithmetic that wraps.
Var i, result : int;
Begin
  result = 0;
  FOR i = 1 TO 1000000 DO result = result + i * i;
End;
