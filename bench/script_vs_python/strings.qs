// String building: 2,000 times, the numbers 1 to 40 appended one by one to an empty string.
Var s, result : String; i, n : int;
Begin
  FOR n = 1 TO 2000 DO BEGIN
    s = '';
    FOR i = 1 TO 40 DO s = s + i;
  END
  result = s;
End;
