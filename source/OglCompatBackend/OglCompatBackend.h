#pragma once

#include "GlCommon/GlLightTable.h"
#include "GlCommon/GlRenderSystem.h"

#include <memory>

namespace Trivet3D
{
	class Gl2Context;
	class Gl2ShaderProgram;

	//! The render system of the OpenGL 2 back-end: fixed-function OpenGL or GLSL programs, buffer objects
	//! or client arrays, whichever the driver offers.
	/*!
	It is initialised by the first window's first frame, on the render thread. Buffers made before that
	(or on a driver without buffer objects) keep their data in client memory. Lights and the ambient light
	go to the fixed-function lights and to a table that every GLSL program of the back-end takes when it
	is bound, so that every program drawn in a frame is lit alike.
	*/
	class OglCompatBackend : public GlRenderSystem
	{
	public:
		explicit OglCompatBackend( SceneManager * p_pSceneManager );
		~OglCompatBackend()override;

		static OglCompatBackend * GetSingletonPtr();
		Gl2Context * GetMainContext()const;
		Gl2Context * GetCurrentContext()const;
		//! The current program when it is one of this back-end's GLSL programs, else null.
		Gl2ShaderProgram * GetCurrentShaderProgram()const;

		//! Fixed-function light-model ambient without shaders; else kept for every GLSL program drawn.
		void RenderAmbientLight( Trivet::Math::Colour const & p_clColour )override;

		//! Forgets the window's context and destroys it; when it was the main context, another registered
		//! context (they all share with it) becomes the main one. False when the window has no context.
		bool RemoveContext( RenderWindow * p_pWindow );

		//! Lights of the frame, by slot, for the GLSL programs.
		GlLightTable & GetLightTable() { return m_lightTable; }
		GlLightTable const & GetLightTable()const { return m_lightTable; }

		//! The buffer kind chosen for buffers made now: buffer objects once initialised on a driver that
		//! has them, else client memory.
		static bool UseVertexBufferObjects();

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
		GlLightTable m_lightTable;
	};
}
