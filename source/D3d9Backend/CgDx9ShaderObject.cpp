/*
 * Takes one Cg stage through its life: CreateProgram picks a profile, Compile creates and loads
 * the program in the parent's context, Bind and Unbind set and clear the device's shader, and
 * Unload releases the program. Compile does nothing without a profile, so CreateProgram has to
 * come first. Once a compile has failed, m_bError blocks further attempts while it stays set.
 */
#include "D3d9Backend/CgDx9ShaderObject.h"

#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "CgRuntime/CgD3D9.h"

namespace Trivet3D
{
	CgDx9ShaderObject::CgDx9ShaderObject( eSHADER_PROGRAM_TYPE p_eType )
		: CgShaderObject( p_eType )
	{
	}

	CgDx9ShaderObject::~CgDx9ShaderObject()
	{
		Unload();
		m_cgProfile = CG_PROFILE_UNKNOWN;
	}

	bool CgDx9ShaderObject::Compile()
	{
		if ( !RenderSystem::UseShaders() || m_bError )
		{
			return false;
		}

		CgShaderProgram * l_pParent = dynamic_cast< CgShaderProgram * >( m_pParent );

		// The cast gives null for a parent that is not a Cg program, which would have no context
		// to compile into.
		if ( m_strSource.empty() || m_cgProfile == CG_PROFILE_UNKNOWN || !l_pParent )
		{
			return false;
		}

		m_bCompiled = false;
		// The old program goes with its constant table and shader, not only unloaded.
		Unload();
		m_cgProgram = cgCreateProgram( l_pParent->GetContext(), CG_SOURCE, m_strSource.c_str(), m_cgProfile, nullptr, nullptr );

		if ( !m_cgProgram )
		{
			m_bError = true;
			return false;
		}

		if ( FAILED( cgD3D9LoadProgram( m_cgProgram, CG_FALSE, 0 ) ) )
		{
			// A program that was created but would not load is destroyed as well, so Bind finds no
			// half-made handle.
			Unload();
			m_bError = true;
			return false;
		}

		CgShaderObject::Compile();
		m_bCompiled = true;
		return true;
	}

	bool CgDx9ShaderObject::CreateProgram()
	{
		if ( !RenderSystem::UseShaders() || m_eType == eGeometryShader )
		{
			return false;
		}

		if ( m_cgProfile == CG_PROFILE_UNKNOWN )
		{
			// The geometry stage was refused above, so whatever is not a vertex stage takes the
			// pixel profile.
			m_cgProfile = m_eType == eVertexShader ? cgD3D9GetLatestVertexProfile() : cgD3D9GetLatestPixelProfile();
		}

		return m_cgProfile != CG_PROFILE_UNKNOWN;
	}

	void CgDx9ShaderObject::DestroyProgram()
	{
		m_cgProfile = CG_PROFILE_UNKNOWN;
	}

	void CgDx9ShaderObject::Bind()
	{
		if ( m_cgProgram && cgD3D9IsProgramLoaded( m_cgProgram ) && m_cgProfile != CG_PROFILE_UNKNOWN )
		{
			cgD3D9BindProgram( m_cgProgram );
		}
	}

	void CgDx9ShaderObject::Unbind()
	{
		// The device the program was bound on.
		IDirect3DDevice9 * l_pDevice = cgD3D9GetDevice();

		if ( !l_pDevice || !m_cgProgram )
		{
			return;
		}

		if ( m_eType == eVertexShader )
		{
			l_pDevice->SetVertexShader( nullptr );
		}
		else if ( m_eType == eFragmentShader )
		{
			l_pDevice->SetPixelShader( nullptr );
		}
	}

	void CgDx9ShaderObject::Unload()
	{
		if ( m_cgProgram )
		{
			if ( cgD3D9IsProgramLoaded( m_cgProgram ) )
			{
				cgD3D9UnloadProgram( m_cgProgram );
			}

			cgDestroyProgram( m_cgProgram );
			// The null handle makes a second Unload harmless, as when the destructor runs after
			// the parent has unloaded the stage.
			m_cgProgram = nullptr;
		}
	}
}
