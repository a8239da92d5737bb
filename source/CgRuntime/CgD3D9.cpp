/*
 * Forwards the Direct3D 9 calls to the layer that holds the device and to the program objects it
 * compiled. Each call takes the registry's lock first, since handle checks, the device and the
 * loaded set are shared state. The calls that act are also logged. A program is created through
 * cgCreateProgram, then loaded on the device set here, then bound.
 */
#include "CgRuntime/CgD3D9.h"

#include "CgRuntime/CgCallLog.h"
#include "CgRuntime/CgD3d9Layer.h"

using Trivet::Cg::CgCallLog;
using Trivet::Cg::CgD3d9Layer;
using Trivet::Cg::CgD3d9Program;
using Trivet::Cg::CgRegistry;

namespace
{
	//! The call's name and the program's profile, for the call log.
	std::string ProgramCall( char const * p_szCall, CGprogram p_program )
	{
		// The handle is checked before its profile is read, so a dead one logs "cgD3D9LoadProgram
		// invalid" while a CG_PROFILE_VS_3_0 program logs "cgD3D9LoadProgram 6157".
		return std::string( p_szCall ) + " " + ( CgRegistry::Get().IsProgram( p_program ) ? std::to_string( int( p_program->m_eProfile ) ) : std::string( "invalid" ) );
	}
}

HRESULT cgD3D9SetDevice( IDirect3DDevice9 * p_pDevice )
{
	auto l_lock = CgRegistry::Lock();
	CgCallLog::Record( p_pDevice ? "cgD3D9SetDevice" : "cgD3D9SetDevice null" );
	CgD3d9Layer::Get().SetDevice( p_pDevice );
	return D3D_OK;
}

IDirect3DDevice9 * cgD3D9GetDevice()
{
	auto l_lock = CgRegistry::Lock();
	return CgD3d9Layer::Get().GetDevice();
}

CGprofile cgD3D9GetLatestVertexProfile()
{
	auto l_lock = CgRegistry::Lock();
	CgCallLog::Record( "cgD3D9GetLatestVertexProfile" );
	// The answer depends only on whether a device is set; its capabilities are not asked.
	return CgD3d9Layer::Get().GetDevice() ? CG_PROFILE_VS_3_0 : CG_PROFILE_UNKNOWN;
}

CGprofile cgD3D9GetLatestPixelProfile()
{
	auto l_lock = CgRegistry::Lock();
	CgCallLog::Record( "cgD3D9GetLatestPixelProfile" );
	return CgD3d9Layer::Get().GetDevice() ? CG_PROFILE_PS_3_0 : CG_PROFILE_UNKNOWN;
}

HRESULT cgD3D9LoadProgram( CGprogram p_program, CGbool, DWORD )
{
	auto l_lock = CgRegistry::Lock();
	CgCallLog::Record( ProgramCall( "cgD3D9LoadProgram", p_program ) );
	CgD3d9Program * l_pProgram = CgD3d9Layer::Find( p_program );
	// Find gives null for dead handles and for programs of other profiles. A missing device is
	// left to Load, which reports it.
	return l_pProgram ? l_pProgram->Load( CgD3d9Layer::Get().GetDevice() ) : D3DERR_INVALIDCALL;
}

CGbool cgD3D9IsProgramLoaded( CGprogram p_program )
{
	auto l_lock = CgRegistry::Lock();
	CgD3d9Program * l_pProgram = CgD3d9Layer::Find( p_program );
	return l_pProgram && l_pProgram->IsLoaded() ? CG_TRUE : CG_FALSE;
}

HRESULT cgD3D9UnloadProgram( CGprogram p_program )
{
	auto l_lock = CgRegistry::Lock();
	CgCallLog::Record( ProgramCall( "cgD3D9UnloadProgram", p_program ) );
	CgD3d9Program * l_pProgram = CgD3d9Layer::Find( p_program );

	if ( !l_pProgram )
	{
		return D3DERR_INVALIDCALL;
	}

	// Unloading a program that is not loaded changes nothing and still returns D3D_OK.
	l_pProgram->Unload();
	return D3D_OK;
}

HRESULT cgD3D9BindProgram( CGprogram p_program )
{
	auto l_lock = CgRegistry::Lock();
	CgCallLog::Record( ProgramCall( "cgD3D9BindProgram", p_program ) );
	CgD3d9Program * l_pProgram = CgD3d9Layer::Find( p_program );
	return l_pProgram ? l_pProgram->Bind( CgD3d9Layer::Get().GetDevice() ) : D3DERR_INVALIDCALL;
}
