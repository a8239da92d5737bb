#pragma once

#include "Trivet3D/render_system/Renderer.h"

namespace Trivet3D
{
	class Light;

	//! Back-end renderer of a light: switches its slot and applies its values, which it reads from the target.
	class LightRenderer : public Renderer< Light, LightRenderer >
	{
	public:
		~LightRenderer()override;

		//! Does nothing here; back-ends use it to choose how the light is applied for the current program.
		virtual void Initialise();
		virtual void Enable() = 0;
		virtual void Disable() = 0;
		//! Does nothing here.
		virtual void Cleanup();
		virtual void ApplyAmbient() = 0;
		virtual void ApplyDiffuse() = 0;
		virtual void ApplySpecular() = 0;
		virtual void ApplyPosition() = 0;
		virtual void ApplyOrientation() = 0;
		virtual void ApplyConstantAtt( float p_fConstant ) = 0;
		virtual void ApplyLinearAtt( float p_fLinear ) = 0;
		virtual void ApplyQuadraticAtt( float p_fQuadratic ) = 0;
		virtual void ApplyExponent( float p_fExponent ) = 0;
		virtual void ApplyCutOff( float p_fCutOff ) = 0;

	protected:
		explicit LightRenderer( SceneManager * p_pSceneManager );
		LightRenderer( LightRenderer const & p_other );
		LightRenderer & operator=( LightRenderer const & p_other );
	};
}
