#pragma once

#include "CgRuntime/Cg.h"

#include "D3d9Layer/D3d9.h"

//! The Cg runtime's Direct3D 9 layer: profiles, program loading and binding on the device it is given.
/*!
The same handle rules as the core calls: a null, destroyed or foreign handle makes a call fail with
D3DERR_INVALIDCALL (a getter answers false or null). Programs of the Direct3D 9 profiles compile through
the Direct3D 9 layer's shader compiler when they are created; loading makes the device's shader of the
stage, binding sets it. Parameter values go into the program's constant table as they are set, and the
device sends them at draw.
*/

constexpr CGprofile CG_PROFILE_VS_2_0 = CGprofile( 6154 );
constexpr CGprofile CG_PROFILE_VS_3_0 = CGprofile( 6157 );
constexpr CGprofile CG_PROFILE_PS_2_0 = CGprofile( 6162 );
constexpr CGprofile CG_PROFILE_PS_3_0 = CGprofile( 6165 );

//! Sets the device programs are loaded on; a change (null included) unloads every loaded program first.
CG_API HRESULT cgD3D9SetDevice( IDirect3DDevice9 * p_pDevice );
CG_API IDirect3DDevice9 * cgD3D9GetDevice();
//! The newest profile of the stage on the device; CG_PROFILE_UNKNOWN without a device.
CG_API CGprofile cgD3D9GetLatestVertexProfile();
CG_API CGprofile cgD3D9GetLatestPixelProfile();
//! Makes the device's shader of a Direct3D 9 program (shadowing and assembly flags are not used).
CG_API HRESULT cgD3D9LoadProgram( CGprogram p_program, CGbool p_bParameterShadowing, DWORD p_dwAssembleFlags );
CG_API CGbool cgD3D9IsProgramLoaded( CGprogram p_program );
CG_API HRESULT cgD3D9UnloadProgram( CGprogram p_program );
//! Sets a loaded program's shader as the device's shader of its stage.
CG_API HRESULT cgD3D9BindProgram( CGprogram p_program );
