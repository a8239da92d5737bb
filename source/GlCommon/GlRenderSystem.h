#pragma once

#include "GlCommon/GlPipeline.h"

#include "Trivet3D/render_system/RenderSystem.h"

#include <cstdint>
#include <set>

namespace Trivet3D
{
	//! The render system base of both OpenGL back-ends.
	/*!
	It loads OpenGL through GLEW once per process (needs a current context), detects the version, GLSL,
	multitexturing and buffer objects, lends the eight fixed-function lights, draws indexed primitives,
	creates the GLSL shader objects and the named attribute buffers, and installs the matrix functions
	when initialised and whenever the current program changes. Back-ends add the renderer, buffer and
	GLSL program factories. Its process-wide flags exist once per back-end library (hidden symbols).
	*/
	class GlRenderSystem : public RenderSystem
	{
	public:
		static constexpr int FirstLight = 0x4000;
		static constexpr int LightCount = 8;

	public:
		explicit GlRenderSystem( SceneManager * p_pSceneManager );
		//! Copies would delete the same contexts twice.
		GlRenderSystem( GlRenderSystem const & ) = delete;
		GlRenderSystem & operator=( GlRenderSystem const & ) = delete;
		//! Cleanup, then deletes every registered context.
		~GlRenderSystem()override;

		//! Loads OpenGL, sets the capability flags and installs the matrix functions; only logs its first
		//! line when initialised already. Needs a current context; throws (a bool) when GLEW fails.
		void Initialise()override;
		//! Cleanup, then deletes every registered context and forgets the main context.
		void Delete()override;
		//! Forgets the submesh, texture-environment, texture, pass, light, window and camera renderers.
		virtual void Cleanup();

		//! glewInit and the driver identification, once per process; logs the GLEW error and throws (a
		//! bool) on failure, leaving every flag as it was.
		bool InitOpenGlExtensions();
		//! The version ladder and the GLSL checks (once they passed, only the geometry flag is refreshed).
		bool CheckShaderSupport();

		void RenderAmbientLight( Trivet::Math::Colour const & p_clColour )override;
		//! GL_LIGHT0 to GL_LIGHT7, smallest free first; -1 when all are lent out.
		int LockLight()override;
		//! Takes back a light of GL_LIGHT0 to GL_LIGHT7 lent out; any other value is ignored.
		void UnlockLight( int p_iIndex )override;
		//! One glDrawElements of 32-bit indices from the bound element buffer, firstIndex x 4 bytes in.
		//! Quads and quad strips draw on a compatibility context; a core context logs once and draws none.
		void DrawIndexedPrimitives( ePRIMITIVE_TYPE p_eType, unsigned int p_uiMinIndex, unsigned int p_uiVertexCount, unsigned int p_uiFirstIndex, unsigned int p_uiPrimitiveCount )override;
		//! A new program re-initialises every light renderer, then reinstalls the matrix functions.
		void SetCurrentShaderProgram( ShaderProgramBase * p_pProgram )override;

		//! A program that dies stops being current, and the pipeline forgets its uniform locations.
		static void ForgetShaderProgram( ShaderProgramBase * p_pProgram );

		int GetOpenGlMajor()const { return m_iOpenGlMajor; }
		int GetOpenGlMinor()const { return m_iOpenGlMinor; }
		//! The number of lights not lent out.
		std::size_t GetFreeLightCount()const { return m_setFreeLights.size(); }

		//! OpenGL buffer objects are usable (set by Initialise; OglCoreBackend forces it). Atomic: buffer
		//! factories read it on whichever thread makes buffers.
		static std::atomic< bool > sm_useVertexBufferObjects;

	protected:
		std::shared_ptr< GlslShaderObject > _createGlslVertexShader()override;
		std::shared_ptr< GlslShaderObject > _createGlslFragmentShader()override;
		std::shared_ptr< GlslShaderObject > _createGlslGeometryShader()override;
		std::shared_ptr< HlslShaderObject > _createHlslVertexShader()override;
		std::shared_ptr< HlslShaderObject > _createHlslFragmentShader()override;
		std::shared_ptr< HlslShaderObject > _createHlslGeometryShader()override;
		//! Cg stages and programs compiled by the Cg runtime.
		std::shared_ptr< CgShaderObject > _createCgVertexShader()override;
		std::shared_ptr< CgShaderObject > _createCgFragmentShader()override;
		std::shared_ptr< CgShaderObject > _createCgGeometryShader()override;
		std::shared_ptr< HlslShaderProgram > _createHlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )override;
		std::shared_ptr< CgShaderProgram > _createCgShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )override;

		//! Attribute buffers bound to the named attribute; empty without buffer objects or shaders.
		std::shared_ptr< VertexAttribsBuffer< bool > > _create1BoolVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< int > > _create1IntVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< unsigned int > > _create1UIntVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< float > > _create1FloatVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< double > > _create1DoubleVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< bool > > _create2BoolVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< int > > _create2IntVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< unsigned int > > _create2UIntVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< float > > _create2FloatVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< double > > _create2DoubleVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< bool > > _create3BoolVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< int > > _create3IntVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< unsigned int > > _create3UIntVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< float > > _create3FloatVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< double > > _create3DoubleVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< bool > > _create4BoolVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< int > > _create4IntVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< unsigned int > > _create4UIntVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< float > > _create4FloatVertexAttribsBuffer( Trivet::String const & p_strArg )override;
		std::shared_ptr< VertexAttribsBuffer< double > > _create4DoubleVertexAttribsBuffer( Trivet::String const & p_strArg )override;

	private:
		template< typename T, uint32_t N > std::shared_ptr< VertexAttribsBuffer< T > > _createAttribsBuffer( Trivet::String const & p_strArg );
		void _deleteContexts();

	protected:
		//! Clears every process-wide flag of the layer and of the engine's render system, so that the next
		//! render system of the process starts as the first did (a back-end's destructor calls it).
		static void _resetProcessState();

	protected:
		//! Lights not lent out.
		std::set< int > m_setFreeLights;
		GlPipeline m_pipeline;
		int m_iOpenGlMajor;
		int m_iOpenGlMinor;

	private:
		//! GLEW loaded (never reset).
		static bool sm_extensionsLoaded;
		//! The core-profile quad refusal was logged.
		static bool sm_quadsRefusalLogged;
	};
}
