/*
 * Lets tests of the GL layer run without a complete GL back-end. A small render system loads GLEW,
 * raises the static capability flags and supplies the few GL objects the tests need, while its
 * other factories return null. Because the constructor calls glewInit, a GL context must be
 * current before one is created. Two free functions complete it: one makes a shader program from
 * source texts, to be built later by Initialise, the other reads and clears the GL error state.
 */
#pragma once

#include "GlCommon/GlFragmentShader.h"
#include "GlCommon/GlPassRenderer.h"
#include "GlCommon/GlShaderProgram.h"
#include "GlCommon/GlVertexShader.h"

#include "Trivet3D/render_system/RenderSystem.h"

#include <GL/glew.h>

#include <memory>
#include <string>

namespace TrivetTest
{
	//! Sets the capability flags a GL back-end would set, for the length of a test, and loads GLEW.
	class GlCapabilities : public Trivet3D::RenderSystem
	{
	public:
		explicit GlCapabilities( bool p_bShaders = true, bool p_bMultiTexturing = true )
			: Trivet3D::RenderSystem( nullptr )
		{
			// Has to be set before glewInit, which reads it: GLEW then loads entry points even
			// where the driver does not list their extension. A failed initialisation is only
			// remembered, and the caller has to ask IsGlewOk.
			glewExperimental = GL_TRUE;
			m_bGlew = glewInit() == GLEW_OK;
			sm_useShaders = p_bShaders;
			sm_useMultiTexturing = p_bMultiTexturing;
		}

		~GlCapabilities()override
		{
			// The flags are static and outlive this object, so they are lowered here; otherwise
			// later code would find shaders enabled without a back-end.
			sm_useShaders = false;
			sm_useMultiTexturing = false;
		}

		// Changes the flag for the whole process, not for one instance, so a test that lowers it
		// has to raise it again before building programs.
		static void SetShaders( bool p_bValue ) { sm_useShaders = p_bValue; }
		bool IsGlewOk()const { return m_bGlew; }

		//! The lights lent out, smallest first, as a GL back-end's pool does.
		int LockLight()override
		{
			// With lights 0 and 2 lent out, the next call returns GL_LIGHT0 + 1. When all eight
			// are taken the result is -1.
			for ( int i = 0; i < 8; ++i )
			{
				if ( !m_bLent[i] )
				{
					m_bLent[i] = true;
					return GL_LIGHT0 + i;
				}
			}

			return -1;
		}

		void UnlockLight( int p_iIndex )override
		{
			// Values outside the eight lights are ignored, among them the -1 that LockLight
			// returns when none is free. Releasing a light twice has no further effect.
			if ( p_iIndex >= GL_LIGHT0 && p_iIndex < GL_LIGHT0 + 8 )
			{
				m_bLent[p_iIndex - GL_LIGHT0] = false;
			}
		}

		void SetCurrentShaderProgram( Trivet3D::ShaderProgramBase * p_pProgram )override
		{
			// Counts calls, not real changes: setting the same program again, or null, adds one as
			// well.
			++m_uiCurrentChanges;
			Trivet3D::RenderSystem::SetCurrentShaderProgram( p_pProgram );
		}

		// The counter is not reset, so a test should compare two readings.
		unsigned int GetCurrentChanges()const { return m_uiCurrentChanges; }

		void Initialise()override {}
		void Delete()override {}
		void RenderAmbientLight( Trivet::Math::Colour const & )override {}
		void DrawIndexedPrimitives( Trivet3D::ePRIMITIVE_TYPE, unsigned int, unsigned int, unsigned int, unsigned int )override {}

	protected:
		std::shared_ptr< Trivet3D::GlslShaderObject > _createGlslVertexShader()override { return std::make_shared< Trivet3D::GlVertexShader >(); }
		std::shared_ptr< Trivet3D::GlslShaderObject > _createGlslFragmentShader()override { return std::make_shared< Trivet3D::GlFragmentShader >(); }
		// No geometry stage comes from here; a test that wants one creates a GlGeometryShader
		// itself.
		std::shared_ptr< Trivet3D::GlslShaderObject > _createGlslGeometryShader()override { return nullptr; }
		std::shared_ptr< Trivet3D::HlslShaderObject > _createHlslVertexShader()override { return nullptr; }
		std::shared_ptr< Trivet3D::HlslShaderObject > _createHlslFragmentShader()override { return nullptr; }
		std::shared_ptr< Trivet3D::HlslShaderObject > _createHlslGeometryShader()override { return nullptr; }
		std::shared_ptr< Trivet3D::CgShaderObject > _createCgVertexShader()override { return nullptr; }
		std::shared_ptr< Trivet3D::CgShaderObject > _createCgFragmentShader()override { return nullptr; }
		std::shared_ptr< Trivet3D::CgShaderObject > _createCgGeometryShader()override { return nullptr; }
		// Yields no program: MakeGlProgram constructs the GL class directly instead of going
		// through this factory.
		std::shared_ptr< Trivet3D::GlslShaderProgram > _createGlslShaderProgram( Trivet::String const &, Trivet::String const &, Trivet::String const & )override { return nullptr; }
		std::shared_ptr< Trivet3D::HlslShaderProgram > _createHlslShaderProgram( Trivet::String const &, Trivet::String const &, Trivet::String const & )override { return nullptr; }
		std::shared_ptr< Trivet3D::CgShaderProgram > _createCgShaderProgram( Trivet::String const &, Trivet::String const &, Trivet::String const & )override { return nullptr; }
		std::shared_ptr< Trivet3D::SubmeshRenderer > _createSubmeshRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::TextureEnvironmentRenderer > _createTexEnvRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::TextureRenderer > _createTextureRenderer()override { return nullptr; }
		//! Passes made meanwhile (a material's) draw through the GL layer's pass renderer.
		std::shared_ptr< Trivet3D::PassRenderer > _createPassRenderer()override { return std::make_shared< Trivet3D::GlPassRenderer >( nullptr ); }
		std::shared_ptr< Trivet3D::CameraRenderer > _createCameraRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::LightRenderer > _createLightRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::WindowRenderer > _createWindowRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::OverlayRenderer > _createOverlayRenderer()override { return nullptr; }
		std::shared_ptr< Trivet3D::IndexBuffer > _createIndexBuffer()override { return nullptr; }
		std::shared_ptr< Trivet3D::VertexBuffer > _createVertexBuffer( Trivet3D::BufferElementDeclaration const *, uint32_t )override { return nullptr; }
		std::shared_ptr< Trivet3D::TextureBufferObject > _createTextureBuffer()override { return nullptr; }

	private:
		bool m_bGlew = false;
		// Slot i belongs to GL_LIGHT0 + i and is true while that light is lent out.
		bool m_bLent[8] = {};
		unsigned int m_uiCurrentChanges = 0;
	};

	//! A GLSL program of the GL layer built from two source texts.
	inline std::shared_ptr< Trivet3D::GlShaderProgram > MakeGlProgram( std::string const & p_strVertex, std::string const & p_strFragment )
	{
		// Only the texts are stored at this point. The program is not linked until the caller runs
		// Initialise, and a Begin before that binds nothing.
		std::shared_ptr< Trivet3D::GlShaderProgram > l_pProgram = std::make_shared< Trivet3D::GlShaderProgram >( "", "", "" );
		l_pProgram->SetVertexText( p_strVertex );
		l_pProgram->SetFragmentText( p_strFragment );
		return l_pProgram;
	}

	//! Every OpenGL error raised since the last call, cleared.
	inline GLenum TakeGlError()
	{
		// GL may hold several error flags at once, and each call returns and clears one. The first
		// is kept as the result and the loop drains the rest, so the next check sees only newer
		// errors. If nothing was pending, the loop ends after a single query.
		GLenum l_eFirst = glGetError();

		while ( glGetError() != GL_NO_ERROR )
		{
		}

		return l_eFirst;
	}
}
