#pragma once

#include "GlCommon/GlLightTable.h"

#include "GlCommon/GlRenderSystem.h"

#include <memory>

namespace Trivet3D
{
	class Gl3Context;
	class Gl3ShaderProgram;

	//! The render system of the OpenGL 3 back-end: OpenGL 3.0 or later on a forward-compatible context,
	//! where every draw goes through a shader program.
	/*!
	A pass without a program draws through the built-in default program, which lights and colours as
	fixed-function OpenGL would. Lights and the ambient light are kept in a table that every program
	takes when it is bound. Destroying the render system clears every process-wide flag it set.
	*/
	class OglCoreBackend : public GlRenderSystem
	{
	public:
		explicit OglCoreBackend( SceneManager * p_pSceneManager );
		~OglCoreBackend()override;

		static OglCoreBackend * GetSingletonPtr();
		Gl3Context * GetMainContext()const;
		Gl3Context * GetCurrentContext()const;
		//! The current program when it is one of this back-end's GLSL programs, else null.
		Gl3ShaderProgram * GetCurrentShaderProgram()const;

		//! Loads OpenGL and requires 3.0; on refusal logs "No support of OpenGL 3.x or higher" and throws,
		//! leaving every flag as it was.
		void Initialise()override;
		void Delete()override;
		//! The engine's projection for overlays, without depth test.
		void BeginOverlaysRendering()override;
		//! Kept for every program drawn afterwards.
		void RenderAmbientLight( Trivet::Math::Colour const & p_clColour )override;
		//! A new current program is told to rewrite its lights; the matrix functions are reinstalled.
		void SetCurrentShaderProgram( ShaderProgramBase * p_pProgram )override;

		//! Lights of the frame, by slot.
		GlLightTable & GetLightTable() { return m_lightTable; }
		GlLightTable const & GetLightTable()const { return m_lightTable; }
		//! The built-in program of passes without their own, built on first use (needs a current context);
		//! empty when it cannot be built.
		std::shared_ptr< Gl3ShaderProgram > GetDefaultProgram();
		//! The built-in program of overlays and texts, built on first use; empty when it cannot be built.
		std::shared_ptr< Gl3ShaderProgram > GetOverlayProgram();
		//! The program of passes without their own: the overlay program while overlays are drawn, else the
		//! default program.
		std::shared_ptr< Gl3ShaderProgram > GetBuiltinProgram();
		//! Sets the bound built-in program's switches: texture unit 0 used, vertex colour used (overlays).
		void SetBuiltinSwitches( Gl3ShaderProgram const & p_program, bool p_bTextured );
		//! Texts take their colour from their vertices, panels from their material.
		void SetOverlayVertexColour( bool p_bVertexColour ) { m_bOverlayVertexColour = p_bVertexColour; }
		bool IsDrawingOverlays()const { return m_bDrawingOverlays; }
		void EndOverlaysRendering()override;

	protected:
		std::shared_ptr< HlslShaderObject > _createHlslVertexShader()override;
		std::shared_ptr< HlslShaderObject > _createHlslFragmentShader()override;
		std::shared_ptr< HlslShaderObject > _createHlslGeometryShader()override;
		std::shared_ptr< GlslShaderProgram > _createGlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )override;
		std::shared_ptr< HlslShaderProgram > _createHlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )override;

		std::shared_ptr< SubmeshRenderer > _createSubmeshRenderer()override;
		std::shared_ptr< TextureEnvironmentRenderer > _createTexEnvRenderer()override;
		std::shared_ptr< TextureRenderer > _createTextureRenderer()override;
		std::shared_ptr< PassRenderer > _createPassRenderer()override;
		std::shared_ptr< CameraRenderer > _createCameraRenderer()override;
		std::shared_ptr< LightRenderer > _createLightRenderer()override;
		std::shared_ptr< WindowRenderer > _createWindowRenderer()override;
		std::shared_ptr< OverlayRenderer > _createOverlayRenderer()override;

		std::shared_ptr< IndexBuffer > _createIndexBuffer()override;
		std::shared_ptr< VertexBuffer > _createVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )override;
		std::shared_ptr< TextureBufferObject > _createTextureBuffer()override;

	private:
		void _releasePrograms();
		std::shared_ptr< Gl3ShaderProgram > _buildProgram( char const * p_szVertex, char const * p_szFragment, bool & p_bFailed );

	private:
		GlLightTable m_lightTable;
		std::shared_ptr< Gl3ShaderProgram > m_pDefaultProgram;
		//! The built-in programs could not be built: not tried again.
		bool m_bDefaultFailed;
		std::shared_ptr< Gl3ShaderProgram > m_pOverlayProgram;
		//! Per built-in program (default, overlay): locations of "in_Textured" and "in_VertexColour" and
		//! the values they hold (-1: not set yet).
		struct Switches { uint32_t m_uiProgram = 0; int m_iTextured = -1; int m_iVertexColour = -1; int m_iTexturedValue = -1; int m_iVertexColourValue = -1; };
		Switches m_switches[2];
		bool m_bOverlayFailed;
		bool m_bDrawingOverlays;
		bool m_bOverlayVertexColour;
	};
}
