// The fibre switch for the System V x86-64 calling convention. What a caller may rely
// on across a call is kept: rbx, rbp, r12-r15, the stack pointer, MXCSR's control bits
// and the x87 control word. Everything else is caller-saved.
//
// Switch frame, from the saved stack pointer upward (16-byte aligned at its start):
//   +0  MXCSR (32-bit)
//   +4  x87 control word (16-bit), 2 bytes of filler
//   +8  r15, r14, r13, r12, rbx, rbp
//   +56 return address
// pc_fibre_linux.cpp builds the first frame of a new fibre in the same layout.

        .text

        .globl  pc_fibre_switch_ctx
        .type   pc_fibre_switch_ctx, @function
        .p2align 4
// void pc_fibre_switch_ctx(PcFibre* from /* rdi */, void* to_sp /* rsi */)
pc_fibre_switch_ctx:
        .cfi_startproc
        pushq   %rbp
        .cfi_adjust_cfa_offset 8
        pushq   %rbx
        .cfi_adjust_cfa_offset 8
        pushq   %r12
        .cfi_adjust_cfa_offset 8
        pushq   %r13
        .cfi_adjust_cfa_offset 8
        pushq   %r14
        .cfi_adjust_cfa_offset 8
        pushq   %r15
        .cfi_adjust_cfa_offset 8
        subq    $8, %rsp
        .cfi_adjust_cfa_offset 8
        stmxcsr (%rsp)
        fnstcw  4(%rsp)
        // MXCSR is loaded on every switch: reading back what stmxcsr stored, to compare it
        // with the target's, waits for that store and costs more than the load (7 ns a
        // switch against 4.6 here). The x87 control word reads back at once, so it is still
        // compared and loaded only when the target's differs, which keeps fldcw (slow on
        // some processors) off the common path.
        movzwl  4(%rsp), %ecx
        // PcFibre.sp is the record's first field.
        movq    %rsp, (%rdi)
        movq    %rsi, %rsp
        ldmxcsr (%rsp)
        cmpw    4(%rsp), %cx
        jnz     1f
2:
        addq    $8, %rsp
        .cfi_adjust_cfa_offset -8
        popq    %r15
        .cfi_adjust_cfa_offset -8
        popq    %r14
        .cfi_adjust_cfa_offset -8
        popq    %r13
        .cfi_adjust_cfa_offset -8
        popq    %r12
        .cfi_adjust_cfa_offset -8
        popq    %rbx
        .cfi_adjust_cfa_offset -8
        popq    %rbp
        .cfi_adjust_cfa_offset -8
        // A ret here would always be mispredicted: the return-address predictor holds the
        // caller of the fibre left behind. An indirect jump is predicted from the branch
        // history instead, which learns where the fibres go back to.
        popq    %rcx
        .cfi_adjust_cfa_offset -8
        jmpq    *%rcx
        .cfi_adjust_cfa_offset 64
1:
        fldcw   4(%rsp)
        jmp     2b
        .cfi_endproc
        .size   pc_fibre_switch_ctx, .-pc_fibre_switch_ctx

        .globl  pc_fibre_trampoline
        .type   pc_fibre_trampoline, @function
        .p2align 4
// Entered by the first switch to a fibre, with rbx = the fibre record and the stack
// pointer at the stack top. The return address is marked undefined so that unwinders
// and debuggers stop here instead of walking into whatever lies above the stack.
pc_fibre_trampoline:
        .cfi_startproc
        .cfi_undefined rip
        movq    %rbx, %rdi
        andq    $-16, %rsp
        call    pc_fibre_entry
        ud2
        .cfi_endproc
        .size   pc_fibre_trampoline, .-pc_fibre_trampoline

        .section .note.GNU-stack,"",@progbits
