/*
 * Takes one Cg stage from source to a bound OpenGL program. CreateProgram chooses the profile,
 * which Compile needs along with the source and the parent's Cg context; Bind then acts once the
 * program is loaded. Unload drops the program but keeps the profile, so the stage can be compiled
 * again.
 */
#include "GlCommon/CgGlShaderObject.h"

#include "GlCommon/GlPipeline.h"

#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "CgRuntime/CgGL.h"

namespace Trivet3D
{
	CgGlShaderObject::CgGlShaderObject( eSHADER_PROGRAM_TYPE p_eType )
		: CgShaderObject( p_eType )
	{
	}

	CgGlShaderObject::~CgGlShaderObject()
	{
		Unload();

		if ( m_cgProfile != CG_PROFILE_UNKNOWN )
		{
			cgGLDisableProfile( m_cgProfile );
			m_cgProfile = CG_PROFILE_UNKNOWN;
		}
	}

	bool CgGlShaderObject::Compile()
	{
		// After a failed compile m_bError stops further attempts until it is cleared.
		if ( !RenderSystem::UseShaders() || m_bError )
		{
			return false;
		}

		CgShaderProgram * l_pParent = dynamic_cast< CgShaderProgram * >( m_pParent );

		if ( m_strSource.empty() || m_cgProfile == CG_PROFILE_UNKNOWN || !l_pParent )
		{
			return false;
		}

		// Cleared before the old program goes, so a failure below does not leave the stage marked
		// as compiled.
		m_bCompiled = false;
		Unload();
		// Must come before cgCreateProgram, which compiles with the options in force at that
		// moment.
		cgGLSetOptimalOptions( m_cgProfile );
		m_cgProgram = cgCreateProgram( l_pParent->GetContext(), CG_SOURCE, m_strSource.c_str(), m_cgProfile, nullptr, nullptr );

		if ( !m_cgProgram )
		{
			m_bError = true;
			return false;
		}

		cgGLLoadProgram( m_cgProgram );
		CgShaderObject::Compile();
		m_bCompiled = true;
		return true;
	}

	bool CgGlShaderObject::CreateProgram()
	{
		// The geometry stage also needs the render system's support for it; the other stages just
		// need shaders in use.
		bool l_bAvailable = RenderSystem::UseShaders() && ( m_eType != eGeometryShader || RenderSystem::HasGeometryShader() );

		if ( l_bAvailable && m_cgProfile == CG_PROFILE_UNKNOWN )
		{
			m_cgProfile = cgGLGetLatestProfile( CGGLenum( _profileClass( m_eType ) ) );
		}

		return m_cgProfile != CG_PROFILE_UNKNOWN;
	}

	void CgGlShaderObject::DestroyProgram()
	{
		if ( m_cgProfile != CG_PROFILE_UNKNOWN )
		{
			cgGLDisableProfile( m_cgProfile );
			m_cgProfile = CG_PROFILE_UNKNOWN;
		}
	}

	void CgGlShaderObject::Bind()
	{
		// A stage without a loaded program is skipped, so its profile is not enabled with nothing
		// bound.
		if ( m_cgProgram && cgGLIsProgramLoaded( m_cgProgram ) && m_cgProfile != CG_PROFILE_UNKNOWN )
		{
			cgGLBindProgram( m_cgProgram );
			cgGLEnableProfile( m_cgProfile );
		}
	}

	void CgGlShaderObject::Unbind()
	{
		if ( m_cgProfile != CG_PROFILE_UNKNOWN )
		{
			cgGLDisableProfile( m_cgProfile );
		}
	}

	void CgGlShaderObject::Unload()
	{
		if ( m_cgProgram )
		{
			// The pipeline lets go of the handle while it is still valid, before the program is
			// unloaded and the pointer cleared.
			GlPipeline::ForgetCgProgram( m_cgProgram );

			if ( cgGLIsProgramLoaded( m_cgProgram ) )
			{
				cgGLUnloadProgram( m_cgProgram );
			}

			m_cgProgram = nullptr;
		}
	}

	int CgGlShaderObject::_profileClass( eSHADER_PROGRAM_TYPE p_eType )
	{
		switch ( p_eType )
		{
		case eFragmentShader:
			return CG_GL_FRAGMENT;

		case eGeometryShader:
			return CG_GL_GEOMETRY;

		// Any type other than fragment or geometry is treated as a vertex stage.
		default:
			return CG_GL_VERTEX;
		}
	}
}
