/*
 * Gives back-ends an abstract base tied to one texture environment: Render is pure virtual and the
 * constructors are protected, so an instance exists only as part of a derived renderer.
 */
#pragma once

#include "Trivet3D/render_system/Renderer.h"

namespace Trivet3D
{
	class TextureEnvironment;

	//! Back-end renderer of a texture environment: applies its combination modes.
	class TextureEnvironmentRenderer : public Renderer< TextureEnvironment, TextureEnvironmentRenderer >
	{
	public:
		~TextureEnvironmentRenderer()override;

		virtual void Render() = 0;

	protected:
		explicit TextureEnvironmentRenderer( SceneManager * p_pSceneManager );
		TextureEnvironmentRenderer( TextureEnvironmentRenderer const & p_other );
		TextureEnvironmentRenderer & operator=( TextureEnvironmentRenderer const & p_other );
	};
}
