// Fix-ups of expression trees and the symbol routines for storage.
// Sections: Assignment targets, Undeclared names, Types, Symbols
#include "script/Fixups.h"

#include <initializer_list>

#include "core/TokenNames.h"
#include "script/ScriptError.h"
#include "script/Symbols.h"

namespace Quor::Script {

namespace {

// The node must not be null here. A type outside the node table still gets an answer, because
// NodeInfo then returns its "<null>" row.
int32_t Category(const stExprNode_t* node) { return NodeInfo(node->token.nodeType).category; }
bool IsOperator(const stExprNode_t* node) {
  int32_t c = Category(node);
  return c == kCatBinary || c == kCatPrefix;
}
// Accepts null, so callers can pass a missing operand directly. The null test on the variable must
// come before the read of its phantom flag, since a name token may carry no variable record.
bool IsPhantomVar(const stExprNode_t* node) {
  return node && node->token.nodeType == nVar && node->token.value.variable &&
         node->token.value.variable->phantom;
}

// Reports made only while the routine's reporting is on.
void ReportIfOn(const cError& context, const char* message) {
  if (context.reporting) cError::ReportMessage(message);
}

// Copies all three type fields from the symbol. A token without a variable keeps the type it
// already had.
void TakeVariableType(stToken_t& token) {
  if (const stVariable_t* v = token.value.variable) {
    token.typeIndex = v->typeIndex;
    token.pointerLevel = v->pointerLevel;
    token.indirection = v->referenceMarker;
  }
}

// Carries over only the type: the lvalue mark, the value and the node type of the receiving token
// stay as they are.
void CopyType(stToken_t& to, const stToken_t& from) {
  to.typeIndex = from.typeIndex;
  to.pointerLevel = from.pointerLevel;
  to.indirection = from.indirection;
}

// Adding 3 and clearing the two low bits gives the next multiple of 4: 1 becomes 4, 4 stays 4, 5
// becomes 8, and 0 stays 0, so a symbol without a size takes no room.
int32_t RoundUp4(int32_t n) { return (n + 3) & ~3; }

}  // namespace

// [SECTION] Assignment targets

void FixuplValues(const stExprContext_t* context, stExprNode_t* node) {
  cError errors("FixuplValues");
  try {
    if (!node) return;
    // The walk starts at the leftmost leaf and climbs the parent links, which visits every node on
    // the left spine. It relies on first and parent being set correctly, and ends at node itself
    // so that a call on a subtree does not climb into the tree around it.
    for (stExprNode_t* n = node->first ? node->first : node; n; n = n->parent) {
      if (n->left) {
        if (NodeInfo(n->token.nodeType).mode == kModeRestOfExpression) {
          int32_t target = n->left->token.nodeType;
          if (target == nNum) {
            ReportIfOn(errors, "Cannot assign to a number");
          } else if (target == nVar || target == nPtr) {
            n->left->token.lvalue = 1;
          } else {
            ReportIfOn(errors, "Cannot make an assignment to this type");
          }
        }
        // The climb sees only the left spine, so a binary right side needs its own call. In a = b
        // = c the root marks a, and the call on the right side marks b.
        if (n->right && Category(n->right) == kCatBinary) FixuplValues(context, n->right);
      }
      if (n == node) break;
    }
  } catch (const ErrType&) {
    errors.Catch();
  }
}

// [SECTION] Undeclared names

void FixupPhantoms(const stExprContext_t* context, stExprNode_t* node) {
  cError errors("FixupPhantoms");
  try {
    stExprNode_t* left = node->left;
    stExprNode_t* right = node->right;
    // An operator on the left is handled first, at its own level. Only a name that is itself the
    // left operand can be declared by this node.
    if (left && IsOperator(left)) {
      FixupPhantoms(context, left);
    } else if (IsPhantomVar(left)) {
      if (node->token.nodeType != nAssign) ReportIfOn(errors, "Unrecognized Variable or Function");
      if (!right)
        cError::ReportMessage(
            "Can't automatically assign variable that is not directly assigned to a value.");
      if (IsPhantomVar(right)) cError::ReportMessage("Can't assign two undeclared variables.");
      // Declared in the scope the name was met in, with the type of what is assigned to it.
      stVariable_t* phantom = left->token.value.variable;
      stScope_t* home = phantom->homeScope;
      int type = right->token.typeIndex;
      // A right side with no type yet has a negative index. The new variable then becomes an int,
      // looked up in the type table of its home scope.
      if (type < 0) type = FindTypeIndex(home ? home->typeTable : nullptr, "int");
      stVariable_t* declared =
          home ? AddVar(home, phantom->upperName, phantom->displayName, 0, 0, 0, 0, nullptr) : nullptr;
      if (!declared) cError::Report(ERR_ADD_VAR);
      // AllocateSymbol works on the last variable of the scope, so it has to follow AddVar
      // directly. Only the low byte of flags is filled, which gives the symbol a reference marker
      // of 0, in step with the indirection set on the token below.
      AllocateSymbol(home, type, 0, right->token.pointerLevel & 0xFF, left->token.line, nullptr);
      phantom->phantom = 0;  // the record itself belongs to the expression arena
      // The tree now points at the symbol the scope owns instead of the arena's record, which
      // ReleaseExpressions frees.
      left->token.value.variable = home->lastVar;
      left->token.pointerLevel = right->token.pointerLevel;
      left->token.typeIndex = type;
      left->token.indirection = 0;
      left->token.lvalue = 1;
    }
    if (right && IsOperator(right)) {
      FixupPhantoms(context, right);
    } else if (IsPhantomVar(right)) {
      ReportIfOn(errors, "Could not assign variable (on right)");
    }
  } catch (const ErrType&) {
    errors.Catch();
  }
}

// [SECTION] Types

void FixupTypes(const stExprContext_t* context, stScope_t* scope, stExprNode_t* node) {
  cError errors("FixupTypes");
  try {
    if (!node) return;
    stToken_t& t = node->token;
    stExprNode_t* left = node->left;
    if (!left) {
      if (t.nodeType == nVar) TakeVariableType(t);
      return;
    }
    // Only operators need the recursion. Numbers, floats and calls are accepted with the type
    // their token already has.
    auto fixOperand = [&](stExprNode_t* operand, const char* unknown) {
      int32_t kind = operand->token.nodeType;
      if (IsOperator(operand)) {
        FixupTypes(context, scope, operand);
      } else if (kind == nVar) {
        TakeVariableType(operand->token);
      } else if (kind != nNum && kind != nFloat && kind != nFunc) {
        ReportIfOn(errors, unknown);
      }
    };
    fixOperand(left, "Unknown Type on Left");
    stExprNode_t* right = node->right;
    if (right) fixOperand(right, "Unknown Type on Right");
    stToken_t& tl = left->token;

    const stNodeInfo_t& info = NodeInfo(t.nodeType);
    if (t.nodeType == nPtr) {
      // Level -1 is the mark that the address-of branch below leaves on its operand. Otherwise
      // each dereference removes one level, so a value of level 2 gives a result of level 1.
      if (tl.pointerLevel == -1) cError::ReportMessage("Couldn't de-reference value.");
      t.pointerLevel = tl.pointerLevel - 1;
      t.typeIndex = tl.typeIndex;
      t.indirection = tl.indirection;
    } else if (t.nodeType == nTakeAddr) {
      if (tl.indirection != 0) cError::ReportMessage("Can't Take Address of reference");
      if (tl.nodeType != nVar) cError::ReportMessage("Can't take address of non-variable");
      t.pointerLevel = tl.pointerLevel + 1;
      // The result's level is taken before the operand is overwritten. For a variable with level 0
      // and indirection 0 the node ends with level 1 and indirection -1, while the operand's token
      // is left with -1 in both. Swapping these lines would give the node level 0.
      tl.pointerLevel = -1;
      --tl.indirection;
      t.typeIndex = tl.typeIndex;
      t.indirection = tl.indirection;
    } else if (!right) {
      CopyType(t, tl);
    } else if (info.mode == kModeShortCircuit || info.mode == kModeOrdinary ||
               info.mode == kModeRestOfExpression) {
      // This must come after both operands are typed, since a new variable takes its type from the
      // right side, and before the comparisons below. As tl is a reference, it then shows the type
      // just given to the left operand.
      FixupPhantoms(context, node);
      stToken_t& tr = right->token;
      stTypeTable_t* types = scope ? scope->typeTable : nullptr;
      const stVarType_t* leftType = TypeAt(types, tl.typeIndex);
      if (leftType) {
        for (stOverload_t* o = leftType->firstOverload; o; o = o->next) {
          // An overload must match exactly in operation, left pointer level, right type and right
          // pointer level; the first match in the list wins. The node's type is not set on this
          // path but left to Resolve.
          if (o->operation == t.nodeType && o->leftPointerLevel == tl.pointerLevel &&
              o->rightType == tr.typeIndex && o->rightPointerLevel == tr.pointerLevel) {
            if (o->handler && *o->handler) (*o->handler)->Resolve(node, o->id);
            return;
          }
        }
      }
      if (tl.pointerLevel != tr.pointerLevel) {
        cError::ReportMessage("Can't perform operation because of pointer depth differences.");
      }
      const stVarType_t* rightType = TypeAt(types, tr.typeIndex);
      bool bothSimple = leftType && rightType && leftType->simple && rightType->simple;
      if (bothSimple || tl.typeIndex == tr.typeIndex) {
        // The left operand decides the result. Two different simple types may be mixed, and the
        // node then has the left one's type.
        CopyType(t, tl);
      } else if (errors.reporting) {
        // A strict marker counts steps along the type list; a walk that ends on a type names the
        // operands as strict.
        auto strictWalkEnds = [&](const stVarType_t* type) {
          const stVarType_t* at = types ? types->first : nullptr;
          for (int i = 0; type && i < type->strict && at; ++i) at = at->next;
          return at != nullptr;
        };
        if (strictWalkEnds(leftType) || strictWalkEnds(rightType)) {
          cError::ReportMessage("Left or Right Type is a strict type");
        }
        cError::ReportMessage("Types are different");
      }
    }
  } catch (const ErrType&) {
    errors.Catch();
  }
}

// Wraps from the newest variable backwards, each assignment becoming the right side of the next.
// With a and then b declared, a count of 2 turns e into b = e and then into a = (b = e). It stops
// early when the scope runs out of variables.
void WrapInAssignments(stParseHolder_t*, stExprResult_t* expression, stScope_t* scope, int count) {
  if (!expression || !scope) return;
  stVariable_t* v = scope->lastVar;
  for (int i = 0; i < count && v && expression->root; ++i, v = v->previous) {
    stExprNode_t* root = expression->root;
    stExprNode_t* var = NewExprNode();
    stExprNode_t* assign = NewExprNode();
    var->token.id = tVariable;
    var->token.nodeType = nVar;
    var->token.value.variable = v;
    assign->token.id = tAssign;
    assign->token.nodeType = nAssign;
    for (stExprNode_t* made : {var, assign}) {
      made->token.typeIndex = root->token.typeIndex;
      // Level and indirection are folded into one number and the indirection is cleared. A root
      // with level 1 and indirection -1 gives both new nodes level 0.
      made->token.pointerLevel = root->token.pointerLevel + root->token.indirection;
      made->token.indirection = 0;
    }
    // These links let FixuplValues start at the new variable and climb to the new root. The old
    // root's parent must be set too, or a climb from inside it would end there.
    var->first = var;
    var->parent = assign;
    assign->left = var;
    assign->right = root;
    assign->first = var;
    root->parent = assign;
    expression->root = assign;
  }
}

// [SECTION] Symbols

void AllocateSymbol(stScope_t* scope, int typeIndex, int, int flags, int value, void* pointer) {
  if (!scope || !scope->lastVar) return;
  stVariable_t* v = scope->lastVar;
  int32_t level = flags & 0xFF;
  v->pointerLevel = level;
  v->valueWord = value;
  v->data = pointer;
  v->phantom = 0;
  v->typeIndex = typeIndex;
  // The cast to a signed byte restores negative adjustments: flags of 0xFF00 store -1.
  v->referenceMarker = (int8_t)((flags >> 8) & 0xFF);
  const stVarType_t* type = TypeAt(scope->typeTable, typeIndex);
  // A pointer takes 4 bytes whatever it points to. A plain value takes its type's size, or 0 when
  // the index finds no type.
  v->size = level ? 4 : (type ? type->byteSize : 0);
  v->local = scope->parent ? 1 : 0;
  int32_t slot = RoundUp4(v->size);
  if (scope->growsDown) {
    // The symbol's word-aligned slot ends where the running offset's word ends.
    v->offset = scope->dataOffset - slot + 4;
    // Starting from an offset of -4, an 8-byte symbol is placed at -8 and the running offset moves
    // to -12, ready for the next slot.
    scope->dataOffset -= slot;
  } else {
    // A global lies in the data space; one that would pass its end is refused rather than placed
    // where the machine would find some other memory.
    if (!scope->parent && scope->dataCapacity > 0 &&
        (int64_t)scope->dataOffset + slot > scope->dataCapacity) {
      cError::ReportMessage("Global variables do not fit the data space.");
    }
    // The symbol starts at the old offset and the next one after its rounded slot: at offset 8, a
    // 6-byte symbol is placed at 8 and leaves 16.
    v->offset = scope->dataOffset;
    scope->dataOffset += slot;
  }
}

// Removes the newest symbols first and stops quietly when the scope is empty. The scope's
// dataOffset is not moved back. No tree still in use may point at a removed symbol, because its
// record is deleted here.
void DiscardSymbols(stScope_t* scope, int count) {
  if (!scope) return;
  for (int i = 0; i < count && scope->lastVar; ++i) {
    stVariable_t* v = scope->lastVar;
    scope->lastVar = v->previous;
    // The list is repaired from both ends before the delete, so neither next nor firstVar is left
    // pointing at the freed record.
    if (v->previous) {
      v->previous->next = nullptr;
    } else {
      scope->firstVar = nullptr;
    }
    --scope->varCount;
    delete v;
  }
}

}  // namespace Quor::Script
