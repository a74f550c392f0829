// Nested loops over an array of 256 integers. The language has no array type: the array is the
// first 1,024 bytes of the data space (the four strings declared first), a global at data offset o
// has the address o, and a reference parameter reaches the word at any address given to it.
Var s1, s2, s3, s4 : String; i, n, v, result : int;
Procedure put(@cell : int, x : int); Begin cell = x; End;
Function get(@cell : int) : int; Begin get = cell; End;
Begin
  FOR i = 0 TO 255 DO put(i * 4, i);
  result = 0;
  FOR n = 1 TO 300 DO
    FOR i = 0 TO 255 DO BEGIN
      v = get(i * 4);
      put(i * 4, v + n);
      result = result + v;
    END
End;
