// Recursive calls: fib(25). Inside a function its name is its result variable, so the recursion is
// a procedure that leaves its result where its second parameter points.
Var result : int;
Procedure fib(n : int, r : *int); Var x, y : int;
Begin
  IF n < 2 THEN BEGIN *r = n; RETURN; END
  fib(n - 1, @x);
  fib(n - 2, @y);
  *r = x + y;
End;
Begin
  fib(25, @result);
End;
